#include "pages/statistics/widgets/ring_chart.h"

#include <QPainter>
#include <cmath>

#include "pages/statistics/widgets/statistics_style.h"

namespace {
constexpr double kRingThickness = 22;
}

RingChart::RingChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 160);
}

void RingChart::setSections(const QList<Section>& sections) {
    sections_ = sections;
    update();
}

void RingChart::setCenter(const QString& figure, const QString& caption) {
    figure_ = figure;
    caption_ = caption;
    update();
}

QList<double> RingChart::sweeps() const {
    double sum = 0;
    for (const Section& section : sections_)
        if (std::isfinite(section.share) && section.share > 0) sum += section.share;
    const double scale = sum > 1 ? 1 / sum : 1;
    QList<double> angles;
    for (const Section& section : sections_)
        if (std::isfinite(section.share) && section.share > 0) angles << section.share * scale * 360;
    return angles;
}

void RingChart::paintEvent(QPaintEvent* /*event*/) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - kRingThickness;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(StatisticsStyle::withOpacity(colors.border, 0.6), kRingThickness));
    painter.drawEllipse(ring);

    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    double start = 90;
    qsizetype drawn = 0;
    const QList<double> angles = sweeps();
    for (const Section& section : sections_) {
        if (!std::isfinite(section.share) || section.share <= 0) continue;
        const double sweep = angles[drawn++];
        painter.setPen(QPen(section.color, kRingThickness, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(ring, int(std::lround(start * 16)), -int(std::lround(sweep * 16)));
        start -= sweep;
    }

    QFont big = StatisticsStyle::displayFont(28);
    QFont small = StatisticsStyle::font(12);
    const QFontMetrics bigMetrics(big), smallMetrics(small);
    const double total = bigMetrics.height() + smallMetrics.height();
    QRectF figureBox(0, rect().center().y() - total / 2, width(), bigMetrics.height());
    painter.setFont(big);
    painter.setPen(colors.onSurface);
    painter.drawText(figureBox, Qt::AlignCenter, figure_);
    painter.setFont(small);
    painter.setPen(colors.secondaryText);
    painter.drawText(figureBox.translated(0, bigMetrics.height())
                         .adjusted(0, 0, 0, smallMetrics.height() - bigMetrics.height()),
                     Qt::AlignCenter, caption_);
}
