/*
 * Lays out a card with a title, a trend plot and three legends, and refills it from a record. The
 * constructor builds the widgets and both legend rows once, then setData fills in the data and
 * moves the legends to the row that suits the width.
 */
#include "pages/statistics/widgets/financial_trend_chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/date_time_range_extension.h"
#include "extensions/my_string.h"
#include "pages/statistics/widgets/chart_legend.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "pages/statistics/widgets/trend_plot.h"

FinancialTrendChart::FinancialTrendChart(const StatisticsData& record, const DateTimeRange& range, bool wide,
                                         QWidget* parent)
    : StatisticsCard(20, parent) {
    setObjectName(QStringLiteral("financialTrendChart"));
    title_ = new QLabel;
    title_->setFont(StatisticsStyle::font(18, QFont::Bold));
    plot_ = new TrendPlot;
    legends_ = {
        new ChartLegend(QStringLiteral("Revenue"), StatisticsStyle::amber),
        new ChartLegend(QStringLiteral("Cost"), StatisticsStyle::withOpacity(MaterialColors::grey, 0.3)),
        new ChartLegend(QStringLiteral("Profit"), StatisticsStyle::green)};

    headLegends_ = new QHBoxLayout;
    headLegends_->setSpacing(16);
    footLegends_ = new QHBoxLayout;
    footLegends_->setSpacing(16);
    auto* head = new QHBoxLayout;
    head->addWidget(title_, 1);
    head->addLayout(headLegends_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    column->addLayout(head);
    column->addWidget(plot_);
    column->addLayout(footLegends_);
    // Runs after the layouts are in place, because the legends are created without a parent and
    // get one when setData adds them to a row of this card.
    setData(record, range, wide);
}

void FinancialTrendChart::setData(const StatisticsData& record, const DateTimeRange& range, bool wide) {
    wide_ = wide;
    title_->setText(MyString::tr(QStringLiteral("Financial Trends")));
    plot_->setFixedHeight(wide ? kWideHeight : kNarrowHeight);
    plot_->setTrend(record.salesTrend(), DateTimeRangeExtension::isShortDuration(range),
                    StatisticsStyle::currency());
    // The legends move between the title row and the foot as the width class changes.
    QHBoxLayout* home = wide ? headLegends_ : footLegends_;
    // Emptying the other row deletes just its layout items and stretches; the legend widgets live
    // on and are added to the new row.
    QHBoxLayout* away = wide ? footLegends_ : headLegends_;
    while (QLayoutItem* item = away->takeAt(0)) delete item;
    // A filled row means the width class is the same as before, so repeated updates do not add the
    // legends twice. The narrow row gets a stretch at each end to centre them.
    if (home->count() == 0) {
        if (!wide) home->addStretch(1);
        for (ChartLegend* legend : legends_) home->addWidget(legend);
        if (!wide) home->addStretch(1);
    }
    for (ChartLegend* legend : legends_) legend->updateGeometry();
}
