#pragma once

#include <QPointF>
#include <QWidget>
#include <chrono>

// A round dial on which the hand sets a duration in years (10 around the
// face), months (12), days (30) or hours (24); years and months at the
// lengths CalendarDuration reads them in. Turning the hand past the top adds
// a full turn, so a duration longer than one turn can be set; the part of
// the duration below the dial's unit is kept as it is.
class DurationDial : public QWidget {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;
    enum class Unit { years, months, days, hours };

    explicit DurationDial(Duration duration, Unit unit = Unit::days, QWidget* parent = nullptr);

    Duration duration() const { return duration_; }
    // Negative durations cannot be shown and start from zero.
    void setDuration(Duration duration);
    Unit unit() const { return unit_; }
    void setUnit(Unit unit);

    // Positions around the face for the current unit.
    int steps() const;
    // The centre of the position `step` of the face, in the dial's coordinates.
    QPointF pointFor(int step) const;

    QSize sizeHint() const override { return {280, 280}; }
    QSize minimumSizeHint() const override { return {220, 220}; }

signals:
    void durationChanged(Duration duration);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Duration unitLength() const;
    // Whole units in the duration, and what lies below one unit.
    qint64 count() const;
    void setCount(qint64 count);
    QPointF centre() const;
    qreal radius() const;
    // The pointer's angle as a part of a turn, clockwise from the top.
    qreal turnFraction(QPointF point) const;

    Duration duration_;
    Unit unit_;
    // While dragging: whole turns before the hand, and where it was last.
    qint64 dragTurns_ = 0;
    qreal dragFraction_ = 0;
};
