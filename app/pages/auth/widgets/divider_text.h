#pragma once

#include <QWidget>

class QLabel;

// A divider line with a short text in its middle ("Or continue with").
class DividerText : public QWidget {
    Q_OBJECT
public:
    explicit DividerText(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    void setText(const QString& text);

private:
    QLabel* label_;
};
