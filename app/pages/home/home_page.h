#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "extensions/date_time_range.h"
#include "pages/statistics/statistics_feed.h"
#include "shared/page_state_bases.h"

class HomeAppBar;
class KpiCard;
class OneLineLabel;
class PullToRefresh;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;
class QuickActions;
class RatioGridLayout;
class RecentActivityTable;
class RequestStatusCard;
class RiseIn;
class ShimmerOverlay;
class StatisticsBanner;
class StatisticsErrorView;

// The first page inside the shell. It greets the signed-in user and, for the
// store's staff from employee up, shows today's figures against
// yesterday's, live: expiry banners, four key figures, quick actions, the
// requests by expiry level and the day's requests. The day is the local
// calendar day (23 or 25 hours when the clocks change), followed into the
// next at midnight while the page stays open; refresh (the button, or
// pulling the page down) takes today again. Figures that cannot be read
// show an error, never zeros.
class HomePageState : public HomePageStateBase {
    Q_OBJECT
public:
    explicit HomePageState(QWidget* parent = nullptr);
    ~HomePageState() override;

    // Today: local midnight to the next local midnight, by the statistics' clock.
    static DateTimeRange todaysDate();
    // The local calendar day before the day: what the day is compared with.
    static DateTimeRange dayBefore(const DateTimeRange& day);
    // Follows the range now and the previous period, by default the period
    // of its length just before it.
    void dateRange(const DateTimeRange& range, const std::optional<DateTimeRange>& previous = std::nullopt);
    const std::optional<DateTimeRange>& range() const { return range_; }

    const StatisticsFeed& statistics() const { return feed_; }
    bool waiting() const { return feed_.waiting(); }
    bool failed() const { return feed_.failed(); }
    // The cards' face: white when light; when dark, the page's background on
    // the desktop and the theme's card colour elsewhere.
    static QColor cardColor(bool wide);
    // Whether the signed-in user sees the figures (employee and above).
    bool showsFigures() const;

    HomeAppBar* appBar() const { return appBar_; }
    QWidget* greeting() const { return greeting_; }
    QWidget* figures() const { return figures_; }
    const QList<StatisticsBanner*>& banners() const { return banners_; }
    RatioGridLayout* bannerGrid() const { return bannerGrid_; }
    const QList<KpiCard*>& kpiCards() const { return kpiCards_; }
    RatioGridLayout* kpiGrid() const { return kpiGrid_; }
    QuickActions* quickActions() const { return quickActions_; }
    RequestStatusCard* statusCard() const { return statusCard_; }
    RecentActivityTable* activityTable() const { return activityTable_; }
    StatisticsErrorView* errorView() const { return errorView_; }
    ShimmerOverlay* shimmer() const { return shimmer_; }
    PullToRefresh* pullToRefresh() const { return pull_; }
    // The entrances of the quick actions and the status card.
    QList<RiseIn*> entrances() const;

protected:
    void firstFrame() override;
    void build() override;
    void dispose() override;

private:
    void refresh();
    // Takes the next day once the clock has passed the end of the one shown.
    void watchForMidnight();
    void onMidnightTimer();
    void arrange(bool mobile, bool wide);
    void wellcom(bool wide);
    void layOutBuilder(const StatisticsData& current, const std::optional<StatisticsData>& previous,
                       bool loading);
    void buildBanners(const StatisticsData& record);
    void buildKpiGrid(const StatisticsData& current, const std::optional<StatisticsData>& previous);

    std::optional<DateTimeRange> range_;
    StatisticsFeed feed_;
    std::optional<std::pair<bool, bool>> arranged_;

    HomeAppBar* appBar_;
    QScrollArea* scroll_;
    QWidget* body_;
    QBoxLayout* bodyLayout_;
    QWidget* greeting_;
    QLabel* greetingLead_;
    OneLineLabel* greetingName_;
    QWidget* figures_;
    QBoxLayout* figuresLayout_;
    QWidget* bannerBox_;
    RatioGridLayout* bannerGrid_;
    QList<StatisticsBanner*> banners_;
    QWidget* kpiBox_;
    RatioGridLayout* kpiGrid_;
    QList<KpiCard*> kpiCards_;
    QuickActions* quickActions_;
    RequestStatusCard* statusCard_;
    RiseIn* quickActionsEntrance_;
    RiseIn* statusCardEntrance_;
    QBoxLayout* flex_;
    RecentActivityTable* activityTable_;
    StatisticsErrorView* errorView_;
    ShimmerOverlay* shimmer_;
    PullToRefresh* pull_;
    QTimer* midnight_;
};

// The page of the home branch of the shell.
class HomePage : public HomePageState {
    Q_OBJECT
public:
    explicit HomePage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
