#pragma once

#include <QFont>
#include <QLabel>

// A one-line label for an amount that is never cut and never widens its
// window: given less room than its text needs, its font shrinks to fit, down
// to kSmallestShare of the size it was given. It asks for the room its text
// takes in that font, so it gets it back when there is room again.
class FittingLabel : public QLabel {
public:
    static constexpr double kSmallestShare = 0.5;

    explicit FittingLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The font the label was given, before any shrinking.
    const QFont& givenFont() const { return given_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();
    int textWidth(const QFont& font) const;

    QFont given_;
    QFont fitted_;
    bool fitting_ = false;
};
