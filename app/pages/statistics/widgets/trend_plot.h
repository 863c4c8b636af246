#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

#include "services/statistics/sales_data.h"

// The line chart of a sales trend: revenue, cost and profit drawn as smooth
// curves through the points, each over an area fading to transparent, on
// horizontal grid lines, with the amounts on the left axis and the points'
// hours or days along the bottom. Pointing at it shows the three amounts of
// the nearest point. Curves never overshoot their points, and nothing is
// drawn outside the plot, whatever the values.
class TrendPlot : public QWidget {
public:
    struct Line {
        QString legend;  // translation key
        QColor color;
        QList<double> values;
    };

    // The amounts on the left axis: from min to max in equal steps, 0 among them.
    struct Scale {
        double min = 0;
        double max = 1;
        double step = 1;
        QList<double> ticks() const;
    };

    explicit TrendPlot(QWidget* parent = nullptr);

    // shortRange labels the points by hour, else by day.
    void setTrend(const QList<SalesData>& trend, bool shortRange, const QString& currency);

    const QList<Line>& lines() const { return lines_; }
    int pointCount() const { return int(dates_.size()); }
    const Scale& scale() const { return scale_; }
    // Where the curves are drawn, inside the axes' labels.
    QRectF plotRect() const;
    // The position of point i at that value in the plot.
    QPointF mapPoint(int i, double value) const;
    // The curve of a line, and the area under it down to the zero line.
    QPainterPath linePath(const Line& line) const;
    QPainterPath areaPath(const Line& line) const;
    // The bottom labels that fit, by point position, the last point always among them.
    QList<std::pair<int, QString>> bottomLabels() const;
    QString bottomLabel(int i) const;
    // The point the pointer is at, and the tooltip lines shown for it
    // (amount and colour per line).
    std::optional<int> hoveredPoint() const { return hovered_; }
    void hoverAt(const QPointF& position);
    QList<std::pair<QString, QColor>> tooltipLines() const;

    // The amounts scaled to a few round steps; values that are not numbers count as 0.
    static Scale scaleOf(const QList<Line>& lines);

    QSize sizeHint() const override { return {400, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString axisLabel(double value) const;
    int leftAxisWidth() const;
    void paintTooltip(QPainter& painter) const;

    QList<Line> lines_;
    QList<engine::DateTime> dates_;
    bool shortRange_ = false;
    QString currency_;
    Scale scale_;
    std::optional<int> hovered_;
};
