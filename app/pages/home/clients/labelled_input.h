#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// An input under its label, both following the interface language: the
// label and the input's hint are translation keys.
class LabelledInput : public QWidget {
    Q_OBJECT
public:
    // Takes the field (an input, or a form field around one) as its child.
    LabelledInput(QString labelKey, QWidget* field, QWidget* parent = nullptr);

    // The hint the line edit shows while it is empty.
    void setHint(QLineEdit* input, QString hintKey);
    QLabel* label() const { return label_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();

    QString labelKey_;
    QString hintKey_;
    QLineEdit* hinted_ = nullptr;
    QLabel* label_;
};
