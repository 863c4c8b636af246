#pragma once

#include <QFrame>

// The outline of the phone field: the input look of the theme (rounded,
// thicker in the primary colour while something inside has the focus, in
// the error colour after a refused check) around the field's own parts.
class PhoneInputBox : public QFrame {
    Q_OBJECT
public:
    explicit PhoneInputBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
