#pragma once

#include <QList>

#include "extensions/date_time_range.h"
#include "pages/statistics/widgets/statistics_card.h"
#include "services/statistics/statistics_data.h"

class ChartLegend;
class QHBoxLayout;
class QLabel;
class TrendPlot;

// The revenue, cost and profit of the period point by point, in a card
// titled "Financial Trends". Wide, the chart is taller and the legends
// stand at the end of the title row; narrow, they stand under the chart.
class FinancialTrendChart : public StatisticsCard {
public:
    static constexpr int kWideHeight = 300;
    static constexpr int kNarrowHeight = 200;

    FinancialTrendChart(const StatisticsData& record, const DateTimeRange& range, bool wide,
                        QWidget* parent = nullptr);

    void setData(const StatisticsData& record, const DateTimeRange& range, bool wide);

    TrendPlot* plot() const { return plot_; }
    // Revenue, cost, profit.
    const QList<ChartLegend*>& legends() const { return legends_; }
    bool wide() const { return wide_; }

private:
    bool wide_ = false;
    QLabel* title_;
    TrendPlot* plot_;
    QList<ChartLegend*> legends_;
    QHBoxLayout* headLegends_;
    QHBoxLayout* footLegends_;
};
