#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A whole number whose digits roll, like an odometer, from the number shown
// to a new one at constant speed; a minus sign fades in or out in half the
// time. Shown to the nearest whole number, with at least one digit and no
// thousands separator.
class RollingCounter : public QWidget {
public:
    static constexpr int kRollMs = 300;
    static constexpr int kSignMs = 150;

    explicit RollingCounter(QWidget* parent = nullptr);

    // Rolls to the number rounded to the nearest whole (12.5 shows 13); animate
    // false jumps there.
    void setValue(double value, bool animate = true);
    // The number it rolls to, and its text.
    qint64 value() const { return target_; }
    QString text() const { return QString::number(target_); }
    bool rolling() const { return roll_.state() == QAbstractAnimation::Running; }

    void setColor(const QColor& color);
    // Where the digits stand, down from the top: the baseline of the words
    // beside them, which may be lower than the font's own. At least its ascent.
    void setBaseline(int y);
    int baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The number between the two ends at the animation's point.
    double shownValue() const;
    int digitCount() const;

    qint64 from_ = 0;
    qint64 target_ = 0;
    QColor color_;
    int baseline_ = 0;
    QVariantAnimation roll_;
};
