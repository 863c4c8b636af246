#pragma once

#include <QWidget>

class QSpinBox;
class QToolButton;

// A small count typed in, or stepped with a minus and a plus beside it. The
// input is the theme's text field; the stock arrows of a spin box have no
// place in its rounded frame.
class CountStepper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonSide = 40;

    CountStepper(int minimum, int maximum, QWidget* parent = nullptr);

    // Shows the count without reporting it as typed.
    void showCount(int count);

    QSpinBox* spinBox() const { return count_; }
    QToolButton* downButton() const { return down_; }
    QToolButton* upButton() const { return up_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followBounds();
    void applyLook();

    QSpinBox* count_;
    QToolButton* down_;
    QToolButton* up_;
};
