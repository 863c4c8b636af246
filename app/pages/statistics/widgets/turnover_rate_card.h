#pragma once

#include "extensions/date_time_range.h"
#include "pages/statistics/widgets/statistics_card.h"
#include "services/statistics/statistics_data.h"

class GaugeBar;
class QLabel;

// The inventory turnover of the period: the rate with one decimal and the
// length of the range, over a gauge full at a rate of 10. Without a stock
// value there is no rate to show: the card says so with a dash and an empty gauge.
class TurnoverRateCard : public StatisticsCard {
public:
    static constexpr double kFullRate = 10;

    TurnoverRateCard(const DateTimeRange& range, const StatisticsData& record, QWidget* parent = nullptr);

    void setData(const DateTimeRange& range, const StatisticsData& record);

    // The gauge's fill: rate / 10 kept between 0 and 1; 0 without a rate.
    static double gaugeOf(std::optional<double> rate);
    // "4.2x", or a dash without a rate.
    static QString rateText(std::optional<double> rate);

    QString rateLabelText() const;
    QString periodText() const;
    GaugeBar* gauge() const { return gauge_; }

private:
    QLabel* title_;
    QLabel* rate_;
    QLabel* period_;
    GaugeBar* gauge_;
};
