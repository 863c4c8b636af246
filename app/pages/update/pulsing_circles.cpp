/*
 * A looping animation runs a value from 0 to 1 and asks for a repaint at its steps, and the paint
 * handler turns that value into the radii of two translucent circles.
 */
#include "pages/update/pulsing_circles.h"

#include <QPainter>
#include <cmath>

#include "widgets/theme_service.h"

PulsingCircles::PulsingCircles(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(kPeriodMs);
    pulse_.setLoopCount(-1);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    pulse_.start();
}

void PulsingCircles::paintEvent(QPaintEvent*) {
    // One loop maps onto one full turn, so sine and cosine end where they began and the circles do
    // not jump when the loop restarts.
    const double phase = pulse_.currentValue().toDouble() * 2.0 * M_PI;
    QColor colour = ThemeService::baseTheme().colors.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double side = std::max(width(), height());
    // One circle high at the start edge, one low at the end, breathing in turn.
    const auto circle = [&](QPointF centre, double radius, double swell, double alpha) {
        colour.setAlphaF(alpha);
        painter.setBrush(colour);
        painter.drawEllipse(centre, radius * swell, radius * swell);
    };
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double startX = rtl ? width() : 0.0;
    const double endX = rtl ? 0.0 : width();
    // On a 400 by 800 widget the base radius is 256, and the sine moves it between about 241 and
    // 271.
    circle({startX, height() * 0.15}, side * 0.32, 1.0 + 0.06 * std::sin(phase), 0.07);
    circle({endX, height() * 0.9}, side * 0.28, 1.0 + 0.06 * std::cos(phase), 0.06);
}
