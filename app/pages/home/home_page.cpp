/*
 * Builds the app's home page and keeps it current: a top bar over a scrolling body that holds a
 * greeting and the day's statistics. The constructor creates the widgets once, on empty records;
 * build() then goes over the same widgets each time, setting colours, sizes, data and visibility.
 * Records arrive through feed_, whose callback asks for a new build, and build() reads them from
 * the feed. The first frame, the refresh button, a pull and midnight all lead to refresh(), which
 * sets the range and then starts the timer that watches for its end.
 */
#include "pages/home/home_page.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "extensions/my_string.h"
#include "pages/home/home_app_bar.h"
#include "pages/home/quick_actions.h"
#include "pages/home/request_status_card.h"
#include "pages/statistics/grid_proportions.h"
#include "pages/statistics/ratio_grid_layout.h"
#include "pages/statistics/statistics_page.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "pages/statistics/widgets/recent_activity_table.h"
#include "pages/statistics/widgets/statistics_banner.h"
#include "pages/statistics/widgets/statistics_error_view.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "services/statistics/statistics_service.h"
#include "services/store_service.h"
#include "shared/home/home_builder.h"
#include "shared/one_line_label.h"
#include "shared/pull_to_refresh.h"
#include "shared/rise_in.h"
#include "shared/shimmer_overlay.h"
#include "widgets/theme_service.h"

using namespace std::chrono_literals;

// The feed's callback only asks for a build, so new records reach the widgets along one path,
// through build().
HomePageState::HomePageState(QWidget* parent) : HomePageStateBase(parent), feed_([this] { setState(); }) {
    setObjectName(QStringLiteral("HomePage"));
    setAutoFillBackground(true);
    const StatisticsData empty = StatisticsData::empty();
    const MyBuildContext context(this);

    appBar_ = new HomeAppBar(this, [this] { refresh(); });

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("homeBody"));
    body_->setAutoFillBackground(false);

    greeting_ = new QWidget;
    greeting_->setObjectName(QStringLiteral("homeGreeting"));
    greetingLead_ = new QLabel;
    greetingLead_->setFont(StatisticsStyle::font(16));
    greetingName_ = new OneLineLabel;
    greetingName_->setFont(StatisticsStyle::displayFont(26));
    auto* greetingColumn = new QVBoxLayout(greeting_);
    greetingColumn->setContentsMargins(0, 0, 0, 0);
    greetingColumn->setSpacing(4);
    greetingColumn->addWidget(greetingLead_);
    greetingColumn->addWidget(greetingName_);

    figures_ = new QWidget;
    figures_->setObjectName(QStringLiteral("homeFigures"));
    // boxed() sets bannerGrid_ as well as returning the box, so it has to run before all() is
    // given the grid. kpiBox_ and kpiGrid_ work the same way.
    bannerBox_ = RatioGridLayout::boxed(bannerGrid_);
    banners_ = StatisticsBanner::all(context, empty, bannerGrid_);
    kpiBox_ = RatioGridLayout::boxed(kpiGrid_);
    const QColor primary = StatisticsStyle::colors().primary;
    // The order matters: the cards join the grid in it, and index 1, the total orders card, is
    // picked out below to get its range key.
    kpiCards_ = {KpiCard::saltesCard(context, empty, primary, std::nullopt),
                 KpiCard::totalOrdersCard(context, empty, primary, std::nullopt),
                 KpiCard::activeOrdersCard(context, empty, std::nullopt),
                 KpiCard::cancelledOrdersCard(context, empty, std::nullopt)};
    // The home page's figures are always today's.
    kpiCards_[1]->setRangeKey(QStringLiteral("Today"));
    for (KpiCard* card : kpiCards_) kpiGrid_->addWidget(card);

    quickActions_ = new QuickActions([this](QCoro::Task<> task) { run(std::move(task)); });
    statusCard_ = new RequestStatusCard(empty, tablet(), cardColor(desktop()));
    // Owned by the figures from the start: they join a layout only with the first build.
    quickActionsEntrance_ = new RiseIn(quickActions_, 300ms, figures_);
    statusCardEntrance_ = new RiseIn(statusCard_, 500ms, figures_);
    // Made without a parent; figuresLayout_ takes ownership in addLayout() below. It stays empty
    // until arrange() fills it.
    flex_ = new QBoxLayout(QBoxLayout::LeftToRight);
    activityTable_ = new RecentActivityTable(empty);
    errorView_ = new StatisticsErrorView(QStringLiteral("Check your connection, then refresh"));
    errorView_->hide();

    figuresLayout_ = new QVBoxLayout(figures_);
    figuresLayout_->setContentsMargins(0, 0, 0, 0);
    figuresLayout_->addWidget(errorView_);
    figuresLayout_->addWidget(bannerBox_);
    figuresLayout_->addWidget(kpiBox_);
    figuresLayout_->addLayout(flex_);
    figuresLayout_->addWidget(activityTable_);

    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->addWidget(greeting_);
    bodyLayout_->addWidget(figures_);
    // Takes up the spare height when the viewport is taller than the content, so the sections stay
    // at the top.
    bodyLayout_->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("homeScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(body_);
    scroll_->viewport()->setAutoFillBackground(false);
    // Pulling the page down takes today again; the pull ends at once.
    pull_ = new PullToRefresh(scroll_, [this] { refresh(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar_);
    column->addWidget(scroll_, 1);

    shimmer_ = new ShimmerOverlay(figures_);
    shimmer_->hide();

    midnight_ = new QTimer(this);
    // Each timeout decides afresh whether to wait on or to take the new day, so the timer must not
    // repeat by itself.
    midnight_->setSingleShot(true);
    midnight_->setTimerType(Qt::PreciseTimer);
    connect(midnight_, &QTimer::timeout, this, [this] { onMidnightTimer(); });
}

HomePageState::~HomePageState() = default;

DateTimeRange HomePageState::todaysDate() {
    // The calendar of the local zone, whichever way the clock's reading is kept.
    const QDate today = StatisticsService::clock().toLocal().toQDateTime().date();
    // The same date serves as first and last day, which makes a range of one day.
    return StatisticsPageState::rangeOfDays(today, today);
}

DateTimeRange HomePageState::dayBefore(const DateTimeRange& day) {
    // Steps back by calendar date, not by 24 hours. After a Sunday of 23 hours, Monday 00:00 less
    // 24 hours would be Saturday 23:00 and give the wrong day; addDays(-1) gives Sunday.
    const QDate yesterday = day.start.toLocal().toQDateTime().date().addDays(-1);
    return StatisticsPageState::rangeOfDays(yesterday, yesterday);
}

// Keeps the range for the midnight check and points the feed at it. The build is asked for here
// too, so the page shows the feed's new state without waiting for its callback.
void HomePageState::dateRange(const DateTimeRange& range, const std::optional<DateTimeRange>& previous) {
    range_ = range;
    feed_.follow(range, previous);
    setState();
}

// The range has to be set first, as watchForMidnight() counts down to the end of range_. Both days
// come from one reading of the clock, so they stay neighbours even if midnight passes during the
// call.
void HomePageState::refresh() {
    const DateTimeRange today = todaysDate();
    dateRange(today, dayBefore(today));
    watchForMidnight();
}

// Waits for the time left, held between nothing and one minute. At 23:58:30 there are 90 s left,
// so the timer runs 60 s; the next look finds 30 s and waits just that. An end already passed
// gives 0 ms, and the timer fires as soon as the event loop is reached. Without a range there is
// nothing to watch.
void HomePageState::watchForMidnight() {
    if (!range_) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        range_->end.difference(StatisticsService::clock()));
    // Looked at again at least every minute: the timer runs on the computer's
    // waking time, which neither a suspended computer nor a changed clock moves.
    midnight_->start(std::clamp(left, 0ms, std::chrono::milliseconds(1min)));
}

// A timeout does not prove that the day is over, since waits are cut to a minute, so the clock is
// asked again. Only when it is no longer before the end does refresh() take the new day, which
// also starts the next watch.
void HomePageState::onMidnightTimer() {
    if (!range_) return;
    if (StatisticsService::clock().isBefore(range_->end))
        watchForMidnight();
    else
        refresh();
}

// The page goes into the coroutine as a parameter, not a capture: parameters are copied into the
// coroutine's frame, while captures would be gone with the lambda object once the coroutine is
// suspended.
void HomePageState::firstFrame() {
    run([](QPointer<HomePageState> page) -> QCoro::Task<> {
        // A store that keeps away does not stop the page: the figures wait for it themselves.
        auto waiting = page->whileMounted(StoreService::firstStore(20));
        // The page can be destroyed during this wait; the QPointer is then null, hence the check
        // before refresh().
        co_await std::move(waiting);
        if (page) page->refresh();
    }(this));
}

bool HomePageState::showsFigures() const {
    return MyBuildContext::employee();
}

QList<RiseIn*> HomePageState::entrances() const {
    return {quickActionsEntrance_, statusCardEntrance_};
}

// In the dark theme the cards take the colour the page itself does not: build() paints the page
// with surface when wide and with background otherwise. Changing one of the two without the other
// would make the cards melt into the page.
QColor HomePageState::cardColor(bool wide) {
    const ThemeData theme = ThemeService::baseTheme();
    if (!theme.dark) return Qt::white;
    return wide ? theme.colors.background : theme.colors.surface;
}

// Sets what depends only on the form of the window; build() calls it when that form changes. The
// row is emptied and filled again: takeAt() hands over the layout item, and deleting the item
// leaves its widget alive, so the same two entrances can be added back.
void HomePageState::arrange(bool mobile, bool wide) {
    arranged_ = std::pair(mobile, wide);
    const int gap = wide ? 32 : 16;
    if (wide)
        bodyLayout_->setContentsMargins(32, 32, 32, 32);
    else
        bodyLayout_->setContentsMargins(16, 6, 16, 24);
    bodyLayout_->setSpacing(gap);
    figuresLayout_->setSpacing(gap);
    flex_->setSpacing(gap);
    while (QLayoutItem* item = flex_->takeAt(0)) delete item;
    flex_->setDirection(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Beside each other the actions take four parts of the width and the card two.
    for (auto [entrance, parts] : {std::pair{quickActionsEntrance_, 4}, std::pair{statusCardEntrance_, 2}}) {
        // Ignored makes the row disregard the width hints, so that the stretch alone divides the
        // space as far as minimum widths allow. On a row 632 wide with a gap of 32, the 600 left
        // are split 400 to 200. Stacked on mobile, the entrances keep their hints and need no
        // stretch.
        QSizePolicy policy(mobile ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(mobile ? 0 : parts);
        // A new policy starts with height-for-width off, and setSizePolicy() replaces the old
        // policy whole, so the flag is carried over from the entrance.
        policy.setHeightForWidth(entrance->hasHeightForWidth());
        entrance->setSizePolicy(policy);
        flex_->addWidget(entrance, mobile ? 0 : parts, Qt::AlignTop);
    }
}

void HomePageState::wellcom(bool wide) {
    // On the desktop the greeting stands in the app bar.
    greetingLead_->setText(MyString::tr(QStringLiteral("Welcome back")) + QStringLiteral(","));
    // Without a user the name is empty, and the lead line stands alone.
    greetingName_->setFullText(user ? user->displayName() : QString());
    greeting_->setVisible(!wide);
}

// Each banner gets the record before its count is read, and shows only with a count above zero.
// With no banner left the box is hidden too, so the column keeps no gap for it.
void HomePageState::buildBanners(const StatisticsData& record) {
    bool anyBanner = false;
    for (StatisticsBanner* banner : banners_) {
        banner->setRecord(record);
        banner->setVisible(banner->count() > 0);
        anyBanner = anyBanner || banner->count() > 0;
    }
    bannerBox_->setVisible(anyBanner);
}

void HomePageState::buildKpiGrid(const StatisticsData& current,
                                 const std::optional<StatisticsData>& previous) {
    for (KpiCard* card : kpiCards_) card->setRecords(current, previous);
}

// Brings the sections in line with the window's size and the records. Grid columns, ratios and
// gaps are worked out anew on each build, since the width can change without a new call to
// arrange().
void HomePageState::layOutBuilder(const StatisticsData& current,
                                  const std::optional<StatisticsData>& previous, bool loading) {
    const bool wide = desktop();
    const BreakPoints breakpoint = buildContext().breakpoint();
    const double width = screenWidth();
    const int gap = wide ? 24 : 12;
    bannerGrid_->setColumns(GridProportions::bannerColumns(breakpoint));
    bannerGrid_->setRatio(GridProportions::banner(breakpoint, width));
    bannerGrid_->setGap(gap);
    kpiGrid_->setColumns(GridProportions::kpiColumns(wide));
    kpiGrid_->setRatio(GridProportions::kpi(breakpoint, width));
    kpiGrid_->setGap(gap);

    buildBanners(current);
    buildKpiGrid(current, previous);
    const QColor cards = cardColor(wide);
    quickActions_->arrange(breakpoint, width, wide, cards);
    statusCard_->setData(current, breakpoint == BreakPoints::tablet, cards);
    activityTable_->setCardColor(cards);
    activityTable_->setRecord(current);

    // Without figures the page says so rather than show zeros; the quick
    // actions need none and stay under the error.
    const bool failedNow = failed();
    errorView_->setVisible(failedNow);
    for (QWidget* section : std::initializer_list<QWidget*>{kpiBox_, statusCardEntrance_, activityTable_})
        section->setVisible(!failedNow);
    // buildBanners() may just have shown the box, so this comes after it. The box is left out of
    // the loop above because showing it there on success would also show it when no banner has
    // anything to tell.
    if (failedNow) bannerBox_->hide();
    shimmer_->setVisible(loading);
    if (loading) shimmer_->raise();
}

// Runs again after every setState(), so each step sets a state outright and can be repeated
// without adding up.
void HomePageState::build() {
    const bool wide = desktop();
    const bool narrow = mobile();
    // arranged_ is empty before the first build and so differs from any pair, which makes the
    // first build arrange the page.
    if (arranged_ != std::pair(narrow, wide)) arrange(narrow, wide);
    const ThemeColors colors = StatisticsStyle::colors();
    const QPalette::ColorRole role = QPalette::Window;
    const QColor background = wide ? colors.surface : colors.background;
    // Only a real change: a palette set again would build the page again.
    if (palette().color(role) != background) {
        QPalette page = palette();
        page.setColor(role, background);
        setPalette(page);
    }

    // The scan button, docked or floating, stands in the page's foot: the
    // figures scroll above it, never under it.
    layout()->setContentsMargins(0, 0, 0, HomeBuilder::dockedInset(this));
    appBar_->setWide(wide);
    appBar_->setUser(user);
    appBar_->setLoading(waiting());
    wellcom(wide);

    const bool figures = showsFigures();
    // Hidden figures are not updated: the branch below returns before layOutBuilder().
    figures_->setVisible(figures);
    if (!figures) {
        bodyLayout_->setAlignment(greeting_, Qt::AlignHCenter | Qt::AlignTop);
        greetingLead_->setAlignment(Qt::AlignHCenter);
        greetingName_->setCentred(true);
        return;
    }
    // Undoes the centring of the branch above, as the user may change while the page lives. An
    // empty alignment lets the greeting fill the width again.
    bodyLayout_->setAlignment(greeting_, {});
    greetingLead_->setAlignment(Qt::AlignLeading);
    greetingName_->setCentred(false);
    // Until the first record arrives the sections are laid out with an empty one.
    layOutBuilder(feed_.currentRecord().value_or(StatisticsData::empty()), feed_.previousRecord(), waiting());
}

// The timer and the feed stop before the base class disposes of the page, so neither asks for
// another refresh or build.
void HomePageState::dispose() {
    midnight_->stop();
    feed_.stop();
    HomePageStateBase::dispose();
}

HomePage::HomePage(const QString& pageKey, QWidget* parent) : HomePageState(parent), pageKey_(pageKey) {}
