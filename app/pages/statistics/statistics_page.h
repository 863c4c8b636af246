#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

#include "extensions/date_time_range.h"
#include "pages/statistics/statistics_feed.h"
#include "services/statistics/statistics_data.h"
#include "shared/page_state_bases.h"

class FinancialTrendChart;
class InventoryStatusCard;
class KpiCard;
class QBoxLayout;
class QScrollArea;
class RatioGridLayout;
class RecentActivityTable;
class ShimmerOverlay;
class StatisticsBanner;
class StatisticsErrorView;
class StatisticsHeader;
class TimeframeSelector;
class TurnoverRateCard;

// The statistics of the current store for a range against the period of
// the same length just before it: key figures with their change, expiry
// banners, the financial trend, the stock by expiry level, the turnover and
// the range's requests, all live. The range comes from the time-frame
// selector or the date-range picker. Until the first figures arrive the body
// shimmers; when they cannot be read it says so instead of showing zeros.
class StatisticsPageState : public StatisticsPageStateBase {
    Q_OBJECT
public:
    // The page opens on the last seven days, today included.
    static constexpr int kDefaultDays = 7;

    explicit StatisticsPageState(QWidget* parent = nullptr);
    ~StatisticsPageState() override;

    const DateTimeRange& range() const { return range_; }
    // Follows the range now and the period of its length just before it.
    void changeDateRange(const DateTimeRange& range);
    // That many whole local days, up to the last day the current range
    // covers: "1 week" is seven days, today among them.
    void chooseTimeframe(int days);
    // The days up to the last one, as rangeOfDays gives them.
    static DateTimeRange daysEndingOn(const QDate& last, int days);
    // The local day of the range's last moment (its end belongs to the next day).
    static QDate lastDayOf(const DateTimeRange& range);
    // Opens the date-range picker; the days A to B picked cover A 00:00 to
    // B + 1 day 00:00.
    QCoro::Task<> pickDate();
    // The range that the days A to B stand for.
    static DateTimeRange rangeOfDays(const QDate& first, const QDate& last);

    // What the body is built from: the latest records (none before the
    // first), whether the current one is awaited, and whether it failed.
    const std::optional<StatisticsData>& currentRecord() const { return feed_.currentRecord(); }
    const std::optional<StatisticsData>& previousRecord() const { return feed_.previousRecord(); }
    bool waiting() const { return feed_.waiting(); }
    bool failed() const { return feed_.failed(); }

    StatisticsHeader* header() const { return header_; }
    TimeframeSelector* bodySelector() const { return bodySelector_; }
    const QList<KpiCard*>& kpiCards() const { return kpiCards_; }
    const QList<StatisticsBanner*>& banners() const { return banners_; }
    FinancialTrendChart* trendChart() const { return trendChart_; }
    InventoryStatusCard* inventoryCard() const { return inventoryCard_; }
    TurnoverRateCard* turnoverCard() const { return turnoverCard_; }
    RecentActivityTable* activityTable() const { return activityTable_; }
    StatisticsErrorView* errorView() const { return errorView_; }
    ShimmerOverlay* shimmer() const { return shimmer_; }
    RatioGridLayout* firstGrid() const { return firstGrid_; }
    RatioGridLayout* secondGrid() const { return secondGrid_; }
    RatioGridLayout* bannerGrid() const { return bannerGrid_; }

protected:
    void firstFrame() override;
    void build() override;
    void dispose() override;

private:
    void arrange(bool wide);

    DateTimeRange range_;
    StatisticsFeed feed_;

    std::optional<bool> arrangedWide_;
    StatisticsHeader* header_;
    QScrollArea* scroll_;
    QWidget* body_;
    QBoxLayout* bodyLayout_;
    TimeframeSelector* bodySelector_;
    QWidget* firstGridBox_;
    RatioGridLayout* firstGrid_;
    QWidget* bannerBox_;
    RatioGridLayout* bannerGrid_;
    QWidget* secondGridBox_;
    RatioGridLayout* secondGrid_;
    QList<KpiCard*> kpiCards_;
    QList<StatisticsBanner*> banners_;
    FinancialTrendChart* trendChart_;
    InventoryStatusCard* inventoryCard_;
    TurnoverRateCard* turnoverCard_;
    RecentActivityTable* activityTable_;
    StatisticsErrorView* errorView_;
    ShimmerOverlay* shimmer_;
};

// The page of the statistics branch of the home shell.
class StatisticsPage : public StatisticsPageState {
    Q_OBJECT
public:
    explicit StatisticsPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
