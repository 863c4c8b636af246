/*
 * Shows a whole number whose digits roll like a mechanical counter when it changes. setValue keeps
 * the start in from_ and the goal in target_, and roll_ supplies the progress between them.
 * shownValue combines the three, and paintEvent splits its result into decimal places. The size
 * hint follows the digits needed at the time, so a change of value, font or baseline also has to
 * call updateGeometry.
 */
#include "pages/statistics/widgets/rolling_counter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "pages/statistics/widgets/statistics_style.h"

namespace {

int digitsOf(qint64 value) {
    // The sign is not counted: -42 has two digits, and 0 has one.
    return int(QString::number(value < 0 ? -value : value).size());
}

}  // namespace

RollingCounter::RollingCounter(QWidget* parent) : QWidget(parent) {
    setFont(StatisticsStyle::displayFont(20));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    roll_.setStartValue(0.0);
    roll_.setEndValue(1.0);
    roll_.setDuration(kRollMs);
    roll_.setEasingCurve(QEasingCurve::Linear);
    connect(&roll_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Digits that rolled away give their room back.
    connect(&roll_, &QVariantAnimation::finished, this, &QWidget::updateGeometry);
}

void RollingCounter::setValue(double value, bool animate) {
    // NaN and infinity count as 0, since rounding them to an integer has no defined result.
    const qint64 next = std::isfinite(value) ? qint64(std::llround(value)) : 0;
    if (next == target_ && !rolling()) return;
    // Read before target_ changes and the roll stops, as shownValue depends on both. A new value
    // during a roll from 120 to 180, half-way through, therefore starts at 150.
    from_ = qint64(std::llround(shownValue()));
    target_ = next;
    roll_.stop();
    // A hidden counter does not roll; it stands at the new value straight away.
    if (animate && from_ != target_ && isVisible()) roll_.start();
    updateGeometry();
    update();
}

void RollingCounter::setBaseline(int y) {
    if (y == baseline_) return;
    baseline_ = y;
    updateGeometry();
    update();
}

int RollingCounter::baseline() const {
    // Never less than the font's ascent, so a small or unset baseline cannot push the digits above
    // the top edge.
    return std::max(baseline_, QFontMetrics(font()).ascent());
}

void RollingCounter::setColor(const QColor& color) {
    color_ = color;
    update();
}

double RollingCounter::shownValue() const {
    if (!rolling()) return double(target_);
    const double t = roll_.currentValue().toDouble();
    return double(from_) + (double(target_) - double(from_)) * t;
}

int RollingCounter::digitCount() const {
    return std::max(digitsOf(from_), digitsOf(target_));
}

QSize RollingCounter::sizeHint() const {
    const QFontMetrics metrics(font());
    // A roll from 95 to 1200 gets room for four digits from the start, and one from 1200 to 95
    // keeps four until it ends. At rest from_ still holds the old start, so target_ alone decides.
    const int digits = rolling() ? digitCount() : digitsOf(target_);
    const bool sign = target_ < 0 || (rolling() && from_ < 0);
    const int width = metrics.horizontalAdvance(u'0') * digits + (sign ? metrics.horizontalAdvance(u'-') : 0);
    return {width + 1, baseline() + metrics.descent()};
}

void RollingCounter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

void RollingCounter::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    painter.setClipRect(rect());
    const QFontMetrics metrics(font());
    const int advance = metrics.horizontalAdvance(u'0');
    const int lineHeight = metrics.height();
    // Each digit's line starts this far down, so it stands on the baseline.
    const int lineTop = baseline() - metrics.ascent();
    const double shown = shownValue();
    const double magnitude = std::abs(shown);
    // Digits are always written left to right, whatever the interface direction.
    const int digits = rolling() ? digitCount() : digitsOf(target_);
    const double elapsedMs = rolling() ? roll_.currentValue().toDouble() * kRollMs : kRollMs;

    int x = 0;
    const bool signBefore = from_ < 0, signAfter = target_ < 0;
    if (signBefore || signAfter) {
        // The sign fades over the first half of the roll.
        double opacity = signAfter ? 1.0 : 0.0;
        if (rolling() && signBefore != signAfter) {
            const double t = std::min(1.0, elapsedMs / kSignMs);
            opacity = signAfter ? t : 1.0 - t;
        }
        painter.setOpacity(opacity);
        painter.drawText(QRect(x, lineTop, metrics.horizontalAdvance(u'-'), lineHeight), Qt::AlignCenter,
                         QStringLiteral("-"));
        painter.setOpacity(1.0);
        x += metrics.horizontalAdvance(u'-');
    }
    for (int place = digits - 1; place >= 0; --place) {
        // The continuous digit at this place: its whole part shows, and the
        // next digit rolls in from below by its fraction.
        const double column = std::fmod(magnitude / std::pow(10.0, place), 10.0);
        // For 47.25 the units column is 7.25: with a 24 px line, the 7 stands 6 px higher and the
        // 8 follows one line below it. The tens column is 4.725, so the 4 is already well on its
        // way to the 5.
        const int digit = int(std::floor(column)) % 10;
        // At rest the fraction is dropped; otherwise the 4 of a settled 47 would stay shifted by
        // 0.7 of a line.
        const double fraction = rolling() ? column - std::floor(column) : 0.0;
        const int offset = int(std::lround(fraction * lineHeight));
        const QRect cell(x, lineTop - offset, advance, lineHeight);
        painter.drawText(cell, Qt::AlignCenter, QString::number(digit));
        // The remainder brings 0 in after 9.
        if (offset > 0)
            painter.drawText(cell.translated(0, lineHeight), Qt::AlignCenter,
                             QString::number((digit + 1) % 10));
        x += advance;
    }
}
