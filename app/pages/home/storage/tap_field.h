#pragma once

#include <QLineEdit>

class QAction;

// A read-only field that opens a picker when tapped, with an end button
// that adds (opens the picker too) while the field is empty and clears it
// while it holds a value.
class TapField : public QLineEdit {
    Q_OBJECT
public:
    explicit TapField(const QString& objectName, QWidget* parent = nullptr);

    // The shown text; an empty text turns the end button into "add".
    void showValue(const QString& text);
    QAction* endButton() const { return end_; }

signals:
    // A tap on the field, or on the end button while the field is empty.
    void tapped();
    // The end button while the field holds a value.
    void cleared();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QAction* end_;
};
