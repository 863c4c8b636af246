/*
 * Turns pointer and key input into a duration and paints it as a hand on a round face. Presses and
 * drags become a fraction of a turn plus whole turns, arrow keys a step up or down; both end in
 * setCount() and from there in setDuration(), which cuts negatives to zero and sends
 * durationChanged. duration_ is the stored value, and the count and the hand's position are worked
 * out from it and the unit.
 */
#include "shared/duration_dial.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "extensions/calendar_duration.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

using namespace std::chrono_literals;

namespace {

constexpr qreal kSelectionRadius = 19;
// From the rim to the ring of numbers.
constexpr qreal kNumbersInset = 30;

}  // namespace

DurationDial::DurationDial(Duration duration, Unit unit, QWidget* parent)
    : QWidget(parent), duration_(std::max(duration, Duration::zero())), unit_(unit) {
    setObjectName(QStringLiteral("durationDial"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DurationDial::setDuration(Duration duration) {
    duration = std::max(duration, Duration::zero());
    // Drags that stay on the same step end here, so listeners are not called for them. A new value
    // is stored before the signal, so they can read it back.
    if (duration == duration_) return;
    duration_ = duration;
    update();
    emit durationChanged(duration_);
}

// Keeps the duration and sends no signal; a caller that shows text by unit must refresh it itself.
void DurationDial::setUnit(Unit unit) {
    if (unit == unit_) return;
    unit_ = unit;
    update();
}

int DurationDial::steps() const {
    switch (unit_) {
        case Unit::years:
            return 10;
        case Unit::months:
            return 12;
        case Unit::days:
            return 30;
        case Unit::hours:
            break;
    }
    return 24;
}

DurationDial::Duration DurationDial::unitLength() const {
    switch (unit_) {
        case Unit::years:
            return CalendarDuration::kYear;
        case Unit::months:
            return CalendarDuration::kMonth;
        case Unit::days:
            return CalendarDuration::kDay;
        case Unit::hours:
            break;
    }
    return Duration(1h);
}

qint64 DurationDial::count() const {
    return duration_ / unitLength();
}

void DurationDial::setCount(qint64 count) {
    // The remainder is added back: 3 days and 5 hours set to 4 days gives 4 days and 5 hours, and
    // set to 0 leaves 5 hours.
    setDuration(std::max<qint64>(count, 0) * unitLength() + duration_ % unitLength());
}

QPointF DurationDial::centre() const {
    return QRectF(rect()).center();
}

qreal DurationDial::radius() const {
    return std::min(width(), height()) / 2.0 - 4;
}

QPointF DurationDial::pointFor(int step) const {
    // Clockwise from the top, as on every dial, whatever the text direction.
    const qreal angle = 2 * M_PI * step / steps();
    const qreal along = radius() - kNumbersInset;
    // Sine goes to x and minus cosine to y because y grows downwards: step 6 of 24 lands straight
    // to the right.
    return centre() + QPointF(std::sin(angle) * along, -std::cos(angle) * along);
}

qreal DurationDial::turnFraction(QPointF point) const {
    const QPointF from = point - centre();
    // Taking x first and minus y second measures clockwise from the top. A point straight to the
    // left gives -pi/2, or -0.25 of a turn, and one turn is added to make 0.75.
    const qreal angle = std::atan2(from.x(), -from.y());
    return angle < 0 ? angle / (2 * M_PI) + 1 : angle / (2 * M_PI);
}

void DurationDial::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The turn nearest to the current duration: a tap beside the hand moves it
    // a little, not a whole turn.
    dragFraction_ = turnFraction(event->position());
    // At 45 days on a face of 30, a tap at 0.4 gives 1.5 - 0.4 = 1.1, so one turn, and the count
    // becomes 1.4 * 30 = 42.
    dragTurns_ = std::max<qint64>(0, std::llround(double(count()) / steps() - dragFraction_));
    setCount(std::llround((dragTurns_ + dragFraction_) * steps()));
}

void DurationDial::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    // Both the last and the new position must lie within a quarter turn of the top, so a leap
    // across the lower half is not taken for a crossing.
    const qreal fraction = turnFraction(event->position());
    // Crossing the top clockwise adds a turn; back again takes it off, down to
    // one turn below zero, which reads as zero.
    if (dragFraction_ > 0.75 && fraction < 0.25)
        ++dragTurns_;
    else if (dragFraction_ < 0.25 && fraction > 0.75)
        dragTurns_ = std::max<qint64>(dragTurns_ - 1, -1);
    dragFraction_ = fraction;
    // With turns at -1 and the pointer at 0.9 this gives -3, which setCount() reads as 0; stopping
    // at turn 0 would leap to 27 instead.
    setCount(std::llround((dragTurns_ + dragFraction_) * steps()));
}

void DurationDial::keyPressEvent(QKeyEvent* event) {
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
        case Qt::Key_Up:
            setCount(count() + 1);
            break;
        case Qt::Key_Down:
            setCount(count() - 1);
            break;
        case Qt::Key_Right:
            setCount(count() + (rightToLeft ? -1 : 1));
            break;
        case Qt::Key_Left:
            setCount(count() + (rightToLeft ? 1 : -1));
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DurationDial::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle = centre();
    const qreal rim = radius();

    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeStyleSheet::blend(colors.surface, colors.onSurface, 0.07));
    painter.drawEllipse(middle, rim, rim);
    if (hasFocus()) {
        QColor ring = colors.primary;
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(middle, rim, rim);
    }

    // Full turns do not show on the face: 45 days and 15 days both put the hand at 15.
    const int shown = int(count() % steps());
    const QPointF hand = pointFor(shown);
    painter.setPen(QPen(colors.primary, 2));
    painter.drawLine(middle, hand);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.primary);
    painter.drawEllipse(middle, 4, 4);
    painter.drawEllipse(hand, kSelectionRadius, kSelectionRadius);

    // A number every few positions, a dot at each of the others.
    const int labelEvery = unit_ == Unit::days ? 3 : unit_ == Unit::hours ? 2 : 1;
    QFont numbers = font();
    numbers.setPixelSize(15);
    painter.setFont(numbers);
    for (int step = 0; step < steps(); ++step) {
        const QPointF at = pointFor(step);
        // The disc at the hand is already painted, so the number or dot on top of it takes the
        // colour meant for primary.
        const QColor ink = step == shown ? colors.onPrimary : colors.onSurface;
        if (step % labelEvery == 0) {
            painter.setPen(ink);
            const QRectF box(at - QPointF(kSelectionRadius, kSelectionRadius),
                             QSizeF(2 * kSelectionRadius, 2 * kSelectionRadius));
            painter.drawText(box, Qt::AlignCenter, QString::number(step));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(step == shown ? ink : colors.hint);
            painter.drawEllipse(at, 2, 2);
        }
    }
}
