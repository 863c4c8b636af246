/*
 * Shows a store's statistics for a range of days and follows them live. The constructor builds the
 * cards on an empty record, firstFrame() waits for a store and starts the feed, and later choices
 * from the selectors or the picker end in changeDateRange(). That method and the feed's callback
 * both call setState(), and build() pushes the records, the range and the window's class into the
 * existing widgets. arrange() moves the same cards between the wide and narrow layouts instead of
 * making new ones.
 */
#include "pages/statistics/statistics_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "extensions/date_time_range_extension.h"
#include "pages/statistics/date_range_dialog.h"
#include "pages/statistics/grid_proportions.h"
#include "pages/statistics/ratio_grid_layout.h"
#include "pages/statistics/statistics_header.h"
#include "pages/statistics/timeframe_selector.h"
#include "pages/statistics/widgets/financial_trend_chart.h"
#include "pages/statistics/widgets/inventory_status_card.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "pages/statistics/widgets/recent_activity_table.h"
#include "pages/statistics/widgets/statistics_banner.h"
#include "pages/statistics/widgets/statistics_error_view.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "pages/statistics/widgets/turnover_rate_card.h"
#include "services/statistics/statistics_service.h"
#include "services/store_service.h"
#include "shared/drawer/my_drawer.h"
#include "shared/drawer_button.h"
#include "shared/home/home_builder.h"
#include "shared/shimmer_overlay.h"

using namespace std::chrono_literals;

namespace {

// A row of two cards sharing the width by parts.
QHBoxLayout* sharedRow(QWidget* first, int firstParts, QWidget* second, int secondParts, int gap,
                       Qt::Alignment alignment) {
    auto* row = new QHBoxLayout;
    row->setSpacing(gap);
    for (QWidget* card : {first, second}) {
        // Ignoring the width hint lets the parts alone decide: 2 to 1 over 1000 pixels with a gap
        // of 32 gives about 645 and 323.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(card == first ? firstParts : secondParts);
        card->setSizePolicy(policy);
    }
    row->addWidget(first, firstParts, alignment);
    row->addWidget(second, secondParts, alignment);
    return row;
}

}  // namespace

StatisticsPageState::StatisticsPageState(QWidget* parent)
    : StatisticsPageStateBase(parent), feed_([this] { setState(); }) {
    setObjectName(QStringLiteral("StatisticsPage"));
    setAutoFillBackground(true);
    const engine::DateTime now = StatisticsService::clock();
    range_ = daysEndingOn(now.toQDateTime().date(), kDefaultDays);
    const bool wide = desktop();
    const StatisticsData empty = StatisticsData::empty();
    const MyBuildContext context(this);

    header_ = new StatisticsHeader(
        range_, [this] { run(pickDate()); }, {}, wide, [this](int days) { chooseTimeframe(days); });
    header_->menuButton()->setPage(this);

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("statisticsBody"));
    bodySelector_ = new TimeframeSelector(
        range_, [this](int days) { chooseTimeframe(days); }, false);

    firstGridBox_ = RatioGridLayout::boxed(firstGrid_);
    const QColor primary = StatisticsStyle::colors().primary;
    kpiCards_ = {KpiCard::saltesCard(context, empty, primary, std::nullopt),
                 KpiCard::netProfitCard(context, empty, primary, std::nullopt),
                 KpiCard::clientsCard(context, empty, std::nullopt),
                 KpiCard::stockCard(context, empty, std::nullopt)};
    for (KpiCard* card : kpiCards_) firstGrid_->addWidget(card);
    secondGridBox_ = RatioGridLayout::boxed(secondGrid_);
    // The list goes on with the second grid's four cards, so build() can update all eight in one
    // loop; index 4 is where the second grid starts.
    kpiCards_ << KpiCard::totalOrdersCard(context, empty, primary, std::nullopt)
              << KpiCard::activeOrdersCard(context, empty, std::nullopt)
              << KpiCard::cancelledOrdersCard(context, empty, std::nullopt)
              << KpiCard::avgDeliveryTimeCard(context, empty, std::nullopt);
    for (qsizetype i = 4; i < kpiCards_.size(); ++i) secondGrid_->addWidget(kpiCards_[i]);

    bannerBox_ = RatioGridLayout::boxed(bannerGrid_);
    banners_ = StatisticsBanner::all(context, empty, bannerGrid_);

    trendChart_ = new FinancialTrendChart(empty, range_, wide);
    inventoryCard_ = new InventoryStatusCard(empty);
    turnoverCard_ = new TurnoverRateCard(range_, empty);
    activityTable_ = new RecentActivityTable(empty);

    errorView_ =
        new StatisticsErrorView(QStringLiteral("Check your connection, then choose the period again"));
    errorView_->hide();

    bodyLayout_ = new QVBoxLayout(body_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("statisticsScroll"));
    // The body takes the viewport's width, from which the grids work out their heights.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(body_);
    scroll_->viewport()->setAutoFillBackground(false);
    // setWidget() turns background filling on for the body, so it is switched off afterwards; the
    // page's own colour then shows through.
    body_->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(scroll_, 1);

    shimmer_ = new ShimmerOverlay(body_);
    arrange(wide);
}

StatisticsPageState::~StatisticsPageState() = default;

void StatisticsPageState::arrange(bool wide) {
    arrangedWide_ = wide;
    // The layout items are deleted, not the widgets in them, so the cards can be added again
    // below.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        // Rows made for the other arrangement go; their cards stay with the body.
        if (QLayout* row = item->layout())
            while (QLayoutItem* inner = row->takeAt(0)) delete inner;
        delete item;
    }
    const int gap = wide ? 32 : 16;
    if (wide)
        bodyLayout_->setContentsMargins(32, 32, 32, 32);
    else
        bodyLayout_->setContentsMargins(16, 6, 16, 24);
    bodyLayout_->setSpacing(gap);
    bodySelector_->setVisible(!wide);
    if (!wide) bodyLayout_->addWidget(bodySelector_);
    bodyLayout_->addWidget(errorView_);
    bodyLayout_->addWidget(firstGridBox_);
    bodyLayout_->addWidget(bannerBox_);
    if (wide) {
        // Without an alignment the two cards stretch to the same height; AlignTop in the lower row
        // lets each keep its own.
        bodyLayout_->addLayout(sharedRow(trendChart_, 2, inventoryCard_, 1, gap, {}));
        bodyLayout_->addWidget(secondGridBox_);
        bodyLayout_->addLayout(sharedRow(activityTable_, 5, turnoverCard_, 2, gap, Qt::AlignTop));
    } else {
        // sharedRow() sets these widths to ignored, so a normal policy has to come back when the
        // window turns narrow, or the cards' own hints would stay disregarded.
        for (QWidget* card :
             std::initializer_list<QWidget*>{trendChart_, inventoryCard_, turnoverCard_, activityTable_})
            card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* charts = new QVBoxLayout;
        charts->setSpacing(16);
        charts->addWidget(trendChart_);
        charts->addWidget(inventoryCard_);
        bodyLayout_->addLayout(charts);
        bodyLayout_->addWidget(turnoverCard_);
        bodyLayout_->addWidget(secondGridBox_);
        bodyLayout_->addWidget(activityTable_);
    }
    // The list ends with a gap of 40.
    bodyLayout_->addSpacing(40 - gap);
    bodyLayout_->addStretch(1);
}

void StatisticsPageState::firstFrame() {
    // The page is a parameter, not a capture: captures die with the temporary lambda while the
    // coroutine may still be waiting, but parameters live in the coroutine itself. The QPointer
    // turns null if the page is deleted.
    run([](QPointer<StatisticsPageState> page) -> QCoro::Task<> {
        auto waiting = page->whileMounted(StoreService::firstStore(20));
        co_await std::move(waiting);
        // Reads range_ after the wait, so a range chosen in the meantime is the one followed.
        if (page) page->changeDateRange(page->range_);
    }(this));
}

void StatisticsPageState::changeDateRange(const DateTimeRange& range) {
    // follow() clears the old records, so the build for the new range starts from the waiting
    // state.
    feed_.follow(range);
    range_ = range;
    setState();
}

void StatisticsPageState::chooseTimeframe(int days) {
    // The last day stays put and the start moves: 30 days chosen on 24 to 30 April gives 1 to 30
    // April.
    changeDateRange(daysEndingOn(lastDayOf(range_), days));
}

DateTimeRange StatisticsPageState::daysEndingOn(const QDate& last, int days) {
    // The last day counts too, hence the 1: seven days ending on 14 March start six days earlier,
    // on the 8th. Zero or a negative count is taken as one day.
    return rangeOfDays(last.addDays(1 - std::max(days, 1)), last);
}

QDate StatisticsPageState::lastDayOf(const DateTimeRange& range) {
    // The end is exclusive, so 15 March 00:00 stands for 14 March, found by stepping back a
    // microsecond. An empty or reversed range holds no such moment, and the day of its end is
    // taken as it is.
    const bool empty = !(range.start < range.end);
    return (empty ? range.end : range.end.subtract(std::chrono::microseconds(1))).toQDateTime().date();
}

DateTimeRange StatisticsPageState::rangeOfDays(const QDate& first, const QDate& last) {
    // The end is the next calendar day's midnight, not the start plus a number of hours, so a day
    // with a clock change still ends at local midnight; addDays() also carries over month ends.
    const QDate after = last.addDays(1);
    return {engine::DateTime::local(first.year(), first.month(), first.day()),
            engine::DateTime::local(after.year(), after.month(), after.day())};
}

QCoro::Task<> StatisticsPageState::pickDate() {
    // The picker opens on the days the header shows.
    const QDate first = range_.start.add(1h).toQDateTime().date();
    const QDate last = lastDayOf(range_);
    auto picking = whileMounted(DateRangeDialog::pick(MyBuildContext(this), {first, last}));
    const std::optional<DateRangeDialog::Days> days = co_await std::move(picking);
    // Without a choice the range and the running feed stay untouched.
    if (!days) co_return;
    changeDateRange(rangeOfDays(days->first, days->second));
}

void StatisticsPageState::build() {
    const bool wide = desktop();
    // build() also runs for new records, so the sections are moved just when the window's class
    // flips.
    if (arrangedWide_ != wide) arrange(wide);
    const ThemeColors colors = StatisticsStyle::colors();
    QPalette page = palette();
    page.setColor(QPalette::Window, wide ? colors.surface : colors.background);
    setPalette(page);

    // Wide, the home shell's scan button floats in the page's foot: the
    // figures scroll above it, never under it. Narrow, the body's own foot
    // is room enough for the docked one.
    layout()->setContentsMargins(0, 0, 0, wide ? HomeBuilder::dockedInset(this) : 0);
    header_->setWide(wide);
    header_->setRange(range_);
    bodySelector_->setRange(range_);

    const bool failedNow = failed();
    // While the feed waits or has failed there is no record, and the empty one clears what the
    // last range left in the cards.
    const StatisticsData record = currentRecord().value_or(StatisticsData::empty());
    for (KpiCard* card : kpiCards_) card->setRecords(record, previousRecord());

    const BreakPoints breakpoint = buildContext().breakpoint();
    const double width = screenWidth();
    const int gap = wide ? 24 : 12;
    for (RatioGridLayout* grid : {firstGrid_, secondGrid_}) {
        grid->setColumns(GridProportions::kpiColumns(wide));
        grid->setGap(gap);
    }
    firstGrid_->setRatio(GridProportions::kpi(breakpoint, width));
    // A lower ratio makes these cells taller: in the large class at 1920 pixels 3.0 becomes 2.62,
    // so a cell 262 wide is 100 high instead of 87.
    secondGrid_->setRatio(GridProportions::kpi(breakpoint, width, wide ? -0.38 : -0.1));
    bannerGrid_->setColumns(GridProportions::bannerColumns(breakpoint));
    bannerGrid_->setGap(gap);
    bannerGrid_->setRatio(GridProportions::banner(breakpoint, width));
    bool anyBanner = false;
    for (StatisticsBanner* banner : banners_) {
        banner->setRecord(record);
        // The ratio grid skips hidden banners, so the remaining ones close up.
        banner->setVisible(banner->count() > 0);
        anyBanner = anyBanner || banner->count() > 0;
    }
    // With no banner left the whole box goes, or the body would keep spacing for an empty row.
    bannerBox_->setVisible(anyBanner && !failedNow);

    trendChart_->setData(record, range_, wide);
    inventoryCard_->setRecord(record);
    turnoverCard_->setData(range_, record);
    activityTable_->setRecord(record);

    // Without figures the page says so rather than show zeros.
    errorView_->setVisible(failedNow);
    for (QWidget* section : std::initializer_list<QWidget*>{firstGridBox_, secondGridBox_, trendChart_,
                                                            inventoryCard_, turnoverCard_, activityTable_})
        section->setVisible(!failedNow);
    shimmer_->setVisible(waiting());
    // arrange() can add widgets to the body after the overlay was made, and later children lie on
    // top.
    if (waiting()) shimmer_->raise();
}

void StatisticsPageState::dispose() {
    // Stopped first, so no late record calls setState() on a page being disposed.
    feed_.stop();
    StatisticsPageStateBase::dispose();
}

StatisticsPage::StatisticsPage(const QString& pageKey, QWidget* parent)
    : StatisticsPageState(parent), pageKey_(pageKey) {}
