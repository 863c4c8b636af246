/*
 * Paints a circular progress indicator whose main state is fraction_, where -1 means unknown.
 * setFraction() and the show and hide events go through updateTurning(), which runs the endless
 * animation only while it is needed; its ticks request repaints, and paintEvent() reads the
 * current angle.
 */
#include "shared/progress_ring.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kProgressRingTurnMs = 1200;
}

ProgressRing::ProgressRing(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
    setMinimumSize(diameter_ / 2, diameter_ / 2);
    spin_.setStartValue(0);
    spin_.setEndValue(360);
    spin_.setDuration(kProgressRingTurnMs);
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressRing::setFraction(double fraction) {
    // Negative input is stored as -1, and values above 1 are cut to 1.
    fraction_ = fraction < 0 ? -1 : std::min(fraction, 1.0);
    updateTurning();
    update();
}

void ProgressRing::setProgress(qint64 received, qint64 total) {
    setFraction(total > 0 && total >= received ? double(received) / double(total) : -1);
}

void ProgressRing::setColor(const QColor& color) {
    QPalette own = palette();
    own.setColor(QPalette::Highlight, color);
    setPalette(own);
}

void ProgressRing::updateTurning() {
    const bool spin = turning() && isVisible();
    // An animation already running is left alone, so repeated calls do not throw the arc back to
    // the start.
    if (spin && spin_.state() != QAbstractAnimation::Running) spin_.start();
    if (!spin) spin_.stop();
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTurning();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTurning();
}

void ProgressRing::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min({diameter_, width(), height()});
    const qreal stroke = std::max(2.0, side / 10.0);
    // Half the pen's width falls outside the path, so the ring is smaller by one stroke: side 36
    // gives a stroke of 3.6 and a ring of 32.4.
    QRectF ring(0, 0, side - stroke, side - stroke);
    ring.moveCenter(QRectF(rect()).center());
    QColor track = palette().color(QPalette::Highlight);
    track.setAlphaF(0.2);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(ring);
    // Negative spans run clockwise: a fraction of 0.25 gives -1440, a quarter turn.
    painter.setPen(QPen(palette().color(QPalette::Highlight), stroke, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, clockwise from the top.
    if (turning())
        painter.drawArc(ring, (90 - spin_.currentValue().toInt()) * 16, -90 * 16);
    else
        painter.drawArc(ring, 90 * 16, -qRound(fraction_ * 360 * 16));
}
