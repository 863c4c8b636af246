/*
 * Draws revenue, cost and profit as smooth curves over one time axis, with a value axis, fading
 * areas and a tooltip for the pointed sample. setTrend() replaces lines, dates and scale together;
 * label widths, plot area and curves are worked out from them when needed, so a resize only
 * repaints. plotRect() and mapPoint() turn a sample's index and amount into pixels, and painting,
 * hovering and the tooltip share them. One index stands for the same moment in every line and in
 * dates_, and hovered_ is such an index.
 */
#include "pages/statistics/widgets/trend_plot.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/statistics/widgets/statistics_style.h"

namespace {

// A target, not a promise: rounding the step gives more or fewer. From 0 to 110 the raw step of
// 27.5 becomes 50, which makes three intervals up to 150.
constexpr int kTrendTicks = 4;
constexpr double kTrendTop = 12;
constexpr double kTrendAxisGap = 8;
constexpr double kTrendLabelGap = 16;
// Beyond this an amount is off any chart a store needs; clamping keeps the
// scale's arithmetic finite.
constexpr double kTrendLargest = 1e15;

// NaN counts as 0 and an infinity as the limit with its sign, so what comes out can be used in
// sums and divisions.
double drawable(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? 0 : std::copysign(kTrendLargest, value);
    return std::clamp(value, -kTrendLargest, kTrendLargest);
}

// The tangents of a monotone cubic through the points (Fritsch and Carlson):
// the curve never rises above or falls below its neighbouring points.
QList<double> monotoneTangents(const QList<QPointF>& points) {
    // Needs at least two points, each further right than the one before, or the slopes would index
    // an empty list or divide by zero. linePath() returns earlier for fewer, and mapPoint() spaces
    // the points evenly.
    const qsizetype n = points.size();
    QList<double> slopes(n - 1), tangents(n);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slopes[i] = (points[i + 1].y() - points[i].y()) / (points[i + 1].x() - points[i].x());
    tangents[0] = slopes[0];
    tangents[n - 1] = slopes[n - 2];
    // An inner point starts with the mean of its two slopes. Where they change sign or one is 0,
    // the point is a peak, a valley or the edge of a level stretch, and a level tangent keeps the
    // curve from overshooting it.
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangents[i] = slopes[i - 1] * slopes[i] <= 0 ? 0 : (slopes[i - 1] + slopes[i]) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // Two equal neighbours are joined by a level line, so both ends must be level too; this
        // also avoids dividing by zero below.
        if (slopes[i] == 0) {
            tangents[i] = tangents[i + 1] = 0;
            continue;
        }
        const double a = tangents[i] / slopes[i], b = tangents[i + 1] / slopes[i];
        const double length = std::hypot(a, b);
        // Tangents too steep for their segment are shrunk together. Slopes of 1 and 9 give
        // tangents of 1 and 5 on the first segment; their length of about 5.1 is cut to 3, leaving
        // about 0.59 and 2.94. The next segment then works with the smaller value.
        if (length > 3) {
            tangents[i] = 3 * a / length * slopes[i];
            tangents[i + 1] = 3 * b / length * slopes[i];
        }
    }
    return tangents;
}

}  // namespace

QList<double> TrendPlot::Scale::ticks() const {
    QList<double> values;
    // Rounded, because the division may come out just below a whole number and truncation would
    // lose the last tick. Each tick is multiplied out from min, so errors do not add up.
    const int steps = int(std::lround((max - min) / step));
    for (int i = 0; i <= steps; ++i) values << min + step * i;
    return values;
}

TrendPlot::Scale TrendPlot::scaleOf(const QList<Line>& lines) {
    // Both ends start at 0, so the axis always contains zero, even when all the amounts lie on one
    // side of it.
    double low = 0, high = 0;
    for (const Line& line : lines)
        for (double value : line.values) {
            low = std::min(low, drawable(value));
            high = std::max(high, drawable(value));
        }
    // Without data, or with zeros only, the range becomes 0 to 1; a range of 0 would put log10()
    // at minus infinity.
    if (high - low <= 0) high = low + 1;
    const double raw = (high - low) / kTrendTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    // The step is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten. For 0 to 870 the raw step
    // is 217.5, or 2.175 hundreds, so the step is 250 and the axis runs to 1000.
    const double nice = normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 2.5 ? 2.5 : normal <= 5 ? 5 : 10;
    Scale scale;
    scale.step = nice * magnitude;
    // Both ends are moved outwards to multiples of the step, which makes zero one of the ticks.
    scale.min = std::floor(low / scale.step) * scale.step;
    scale.max = std::ceil(high / scale.step) * scale.step;
    // mapPoint() divides by this span, so it must stay above 0.
    if (scale.max <= scale.min) scale.max = scale.min + scale.step;
    return scale;
}

TrendPlot::TrendPlot(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events would come only while a button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    setFont(StatisticsStyle::font(11));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Time runs left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
}

void TrendPlot::setTrend(const QList<SalesData>& trend, bool shortRange, const QString& currency) {
    Line revenue{QStringLiteral("Revenue"), StatisticsStyle::amber, {}};
    Line cost{QStringLiteral("Cost"), StatisticsStyle::withOpacity(MaterialColors::grey, 0.3), {}};
    Line profit{QStringLiteral("Profit"), StatisticsStyle::green, {}};
    dates_.clear();
    // The three lists and the dates grow in step, which is what lets one index address them all.
    for (const SalesData& point : trend) {
        revenue.values << point.sales;
        cost.values << point.cost;
        profit.values << point.profit;
        dates_ << point.date;
    }
    lines_ = {revenue, cost, profit};
    shortRange_ = shortRange;
    currency_ = currency;
    // Must follow the assignment of lines_, from which the scale is computed.
    scale_ = scaleOf(lines_);
    // An index that still exists is kept, so the tooltip goes on with the new figures; one past
    // the end would make tooltipLines() read outside the values.
    if (hovered_ && *hovered_ >= pointCount()) hovered_.reset();
    update();
}

QString TrendPlot::axisLabel(double value) const {
    // A tick that should be 0 but carries rounding noise prints as 0.
    if (std::abs(value) < scale_.step * 1e-9) value = 0;
    return NumExtensions::formatTotal(value, currency_);
}

// Depends on the scale, the currency and the widget's width. In a chart 300 wide the labels get at
// most 100 pixels, and paintEvent() elides what is longer.
int TrendPlot::leftAxisWidth() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (double tick : scale_.ticks()) widest = std::max(widest, metrics.horizontalAdvance(axisLabel(tick)));
    // The labels never take more than a third of the chart.
    // A little slack: eliding measures a shade wider than the advance.
    return std::min(widest + 4, width() / 3);
}

QRectF TrendPlot::plotRect() const {
    const QFontMetrics metrics(font());
    const double left = leftAxisWidth() + kTrendAxisGap;
    const double bottom = metrics.height() + kTrendAxisGap;
    const double right = 8;
    // At least one pixel each way, however small the widget: hoverAt() divides by the width, and
    // mapPoint() needs it to keep the points apart.
    return QRectF(left, kTrendTop, std::max(1.0, width() - left - right),
                  std::max(1.0, height() - kTrendTop - bottom));
}

QPointF TrendPlot::mapPoint(int i, double value) const {
    const QRectF plot = plotRect();
    const int n = pointCount();
    // The first and last samples lie on the plot's edges. With five samples and a plot 200 wide
    // they are 50 apart; a single one stands in the middle, where the formula would divide by
    // zero.
    const double x = n <= 1 ? plot.center().x() : plot.left() + plot.width() * i / (n - 1);
    // The amount's share of the axis, counted from the bottom: 250 on a scale of 0 to 1000 lies a
    // quarter of the way up. Clamping keeps any other amount on the plot's edge.
    const double share = (drawable(value) - scale_.min) / (scale_.max - scale_.min);
    const double y = plot.bottom() - std::clamp(share, 0.0, 1.0) * plot.height();
    return {x, y};
}

QPainterPath TrendPlot::linePath(const Line& line) const {
    QPainterPath path;
    QList<QPointF> points;
    for (int i = 0; i < line.values.size(); ++i) points << mapPoint(i, line.values[i]);
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    if (points.size() == 1) {
        // One point: a short level stroke, so it is seen.
        path.moveTo(points.first() - QPointF(4, 0));
        path.lineTo(points.first() + QPointF(4, 0));
        return path;
    }
    const QList<double> tangents = monotoneTangents(points);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        // Turns tangents into Bezier control points, each a third of the way along its tangent.
        // For points 30 apart and a tangent of 0.5, the first control point lies 10 to the right
        // and 5 down, since y grows downwards.
        const double third = (points[i + 1].x() - points[i].x()) / 3;
        path.cubicTo(points[i] + QPointF(third, tangents[i] * third),
                     points[i + 1] - QPointF(third, tangents[i + 1] * third), points[i + 1]);
    }
    return path;
}

QPainterPath TrendPlot::areaPath(const Line& line) const {
    QPainterPath area = linePath(line);
    // A single sample has a stroke but no area.
    if (line.values.size() < 2) return QPainterPath();
    // The area is closed along the zero line, not the bottom of the plot, so a loss is filled
    // downwards from zero.
    const double base = mapPoint(0, 0).y();
    area.lineTo(mapPoint(int(line.values.size()) - 1, 0).x(), base);
    area.lineTo(mapPoint(0, 0).x(), base);
    area.closeSubpath();
    return area;
}

QString TrendPlot::bottomLabel(int i) const {
    if (i < 0 || i >= pointCount()) return {};
    const engine::DateTime& date = dates_[i];
    return shortRange_ ? MyDateTime::formatedGraphHoure(date) : MyDateTime::formatedGraphDay(date);
}

QList<std::pair<int, QString>> TrendPlot::bottomLabels() const {
    QList<std::pair<int, QString>> labels;
    const int n = pointCount();
    if (n == 0) return labels;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, metrics.horizontalAdvance(bottomLabel(i)));
    // In a plot 300 wide, labels of up to 34 plus the gap of 16 fit six times; 30 samples then
    // give a step of 5, and the labels stand at 4, 9 and so on to 29. The minimum of 1 keeps the
    // next division valid when not even one fits.
    const int fitting = std::max(1, int(plotRect().width() / (widest + kTrendLabelGap)));
    const int step = std::max(1, int(std::ceil(double(n) / fitting)));
    // Counted back from the last point: the latest day or hour is always
    // named, so a rise into it never reads as the day before's.
    for (int i = (n - 1) % step; i < n; i += step) labels << std::pair{i, bottomLabel(i)};
    return labels;
}

void TrendPlot::hoverAt(const QPointF& position) {
    const int n = pointCount();
    std::optional<int> nearest;
    // A margin of 8 pixels lets the pointer still catch the first and last samples from just
    // outside the plot.
    if (n > 0 && plotRect().adjusted(-8, -8, 8, 8).contains(position)) {
        const QRectF plot = plotRect();
        nearest = n == 1 ? 0
                         : std::clamp(int(std::lround((position.x() - plot.left()) / plot.width() * (n - 1))),
                                      0, n - 1);
    }
    // Most moves stay with the same sample and need no repaint.
    if (nearest == hovered_) return;
    hovered_ = nearest;
    update();
}

// One row per line, in the order of lines_. The amounts are the ones given to setTrend(), not
// those limited for drawing.
QList<std::pair<QString, QColor>> TrendPlot::tooltipLines() const {
    QList<std::pair<QString, QColor>> rows;
    if (!hovered_) return rows;
    for (const Line& line : lines_) {
        QColor color = line.color;
        color.setAlpha(255);  // the faint cost line still reads in the tooltip
        rows << std::pair{NumExtensions::formatTotal(line.values[*hovered_], currency_), color};
    }
    return rows;
}

void TrendPlot::mouseMoveEvent(QMouseEvent* event) {
    hoverAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void TrendPlot::leaveEvent(QEvent* event) {
    hovered_.reset();
    update();
    QWidget::leaveEvent(event);
}

void TrendPlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void TrendPlot::paintEvent(QPaintEvent* /*event*/) {
    const ThemeColors colors = StatisticsStyle::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QRectF plot = plotRect();
    const QFontMetrics metrics(font());

    // Horizontal grid lines and their amounts.
    for (double tick : scale_.ticks()) {
        const double y = mapPoint(0, tick).y();
        painter.setPen(QPen(StatisticsStyle::withOpacity(colors.border, 0.8), 1, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(colors.secondaryText);
        // As high as one line of text and centred on its grid line. Eliding on the left keeps the
        // end of an amount that is too long.
        const QRectF box(0, y - metrics.height() / 2.0, plot.left() - kTrendAxisGap, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(axisLabel(tick), Qt::ElideLeft, int(box.width())));
    }
    // These labels are drawn with the text colour the tick loop above left in the pen.
    for (const auto& [i, label] : bottomLabels()) {
        const double x = mapPoint(i, 0).x();
        const int labelWidth = metrics.horizontalAdvance(label);
        // The end labels stay inside the chart.
        const double left = std::clamp(x - labelWidth / 2.0, 0.0, double(width() - labelWidth));
        painter.drawText(QRectF(left, plot.bottom() + kTrendAxisGap / 2, labelWidth, metrics.height()),
                         Qt::AlignCenter, label);
    }

    painter.save();
    // Two pixels of slack keep strokes 2.5 wide from being cut where a curve runs along the edge.
    painter.setClipRect(plot.adjusted(-2, -2, 2, 2));
    for (const Line& line : lines_) {
        QColor top = line.color;
        // Scaled from the line's own alpha, so the cost line, at 0.3, gets an area of about 0.1 at
        // the top and stays fainter than the others.
        top.setAlphaF(line.color.alphaF() * 0.35f);
        QColor bottom = line.color;
        bottom.setAlpha(0);
        // The fade runs over the whole plot height, so the same height has the same strength
        // whatever the curve's shape.
        QLinearGradient fade(plot.topLeft(), plot.bottomLeft());
        fade.setColorAt(0, top);
        fade.setColorAt(1, bottom);
        // The area goes first, so that the line lies over its own fill.
        painter.fillPath(areaPath(line), fade);
        painter.strokePath(linePath(line), QPen(line.color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    if (hovered_) {
        const double x = mapPoint(*hovered_, 0).x();
        painter.setPen(QPen(colors.secondaryText, 1, Qt::DotLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    // Ends the clip before the tooltip is drawn, as its box may reach outside the plot.
    painter.restore();
    if (hovered_) paintTooltip(painter);
}

// Reads hovered_ without a check, so it may be called only while a sample is pointed at.
void TrendPlot::paintTooltip(QPainter& painter) const {
    const ThemeColors colors = StatisticsStyle::colors();
    const QList<std::pair<QString, QColor>> rows = tooltipLines();
    QFont bold = font();
    bold.setBold(true);
    // Measured in the bold font the rows are drawn in; the plain one could give a box too narrow.
    const QFontMetrics metrics(bold);
    int widest = metrics.horizontalAdvance(bottomLabel(*hovered_));
    for (const auto& row : rows) widest = std::max(widest, metrics.horizontalAdvance(row.first));
    const double lineHeight = metrics.height() + 2;
    // One row more than the lines, for the date, with 10 pixels of padding at each side and 6
    // above and below. Text 60 wide and rows 16 high give a box of 80 by 76 for three lines.
    QRectF box(0, 0, widest + 20, lineHeight * (rows.size() + 1) + 12);
    const QRectF plot = plotRect();
    const double x = mapPoint(*hovered_, 0).x();
    // Beside the pointed line, on whichever side has room.
    box.moveTopLeft({x + 12 + box.width() > width() ? x - 12 - box.width() : x + 12, plot.top()});
    // In a narrow chart the left side may lack room as well; the box then starts at the edge so
    // the beginning of each row stays visible.
    box.moveLeft(std::max(0.0, box.left()));
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box, 8, 8);
    painter.setFont(bold);
    double y = box.top() + 6;
    painter.setPen(colors.secondaryText);
    painter.drawText(QRectF(box.left() + 10, y, widest, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     bottomLabel(*hovered_));
    for (const auto& [text, color] : rows) {
        y += lineHeight;
        painter.setPen(color);
        painter.drawText(QRectF(box.left() + 10, y, widest, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
}
