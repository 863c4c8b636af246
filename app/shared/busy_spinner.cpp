/*
 * Draws a three-quarter arc whose start angle is moved on by a timer. Showing the widget starts
 * the timer and hiding it stops it; the angle is kept, so the ring goes on from where it stood.
 */
#include "shared/busy_spinner.h"

#include <QPainter>

#include "services/theme_service.h"

namespace {
constexpr int kSpinnerFrameMs = 16;
constexpr int kSpinnerStepDegrees = 6;  // one turn a second at the frame rate above
constexpr int kSpinnerArcDegrees = 270;
constexpr qreal kSpinnerStroke = 3.0;
}  // namespace

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    frames_.setInterval(kSpinnerFrameMs);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // Wraps at the full turn: 354 + 6 becomes 0.
        angle_ = (angle_ + kSpinnerStepDegrees) % 360;
        update();
    });
}

void BusySpinner::setColor(const QColor& color) {
    color_ = color;
    update();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = color_.isValid() ? color_ : ThemeService::baseTheme().colors.primary;
    painter.setPen(QPen(color, kSpinnerStroke, Qt::SolidLine, Qt::RoundCap));
    // Half the stroke plus a pixel: 2.5 on each side leaves a ring 20 across in the widget of 25,
    // with the stroke clear of the edge.
    const qreal inset = kSpinnerStroke / 2 + 1;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts angles anticlockwise in sixteenths of a degree; minus turns it clockwise.
    painter.drawArc(ring, -angle_ * 16, kSpinnerArcDegrees * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
    frames_.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    frames_.stop();
    QWidget::hideEvent(event);
}
