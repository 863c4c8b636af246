/*
 * Builds the statistics screens shown by the test catalog: the live page with its scrolled and
 * failed states, and groups of cards, banners, charts and activity on fixed figures. The live
 * entries create the real page and leave readiness to functions that inspect it. The fixed ones
 * pass a fill function to a scroll area, which calls it at the first resize and again when the
 * width class flips, so the content is made late and may be made more than once. Out-of-reach
 * cloud functions are simulated by changing the base URL of one shared middleware instance, which
 * has to be put back afterwards.
 */
#include "tests/screens/statistics_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "extensions/date_time_range_extension.h"
#include "interceptors/cloud_functions_middleware.h"
#include "pages/statistics/date_range_dialog.h"
#include "pages/statistics/grid_proportions.h"
#include "pages/statistics/ratio_grid_layout.h"
#include "pages/statistics/statistics_page.h"
#include "pages/statistics/widgets/financial_trend_chart.h"
#include "pages/statistics/widgets/inventory_status_card.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "pages/statistics/widgets/recent_activity_table.h"
#include "pages/statistics/widgets/statistics_banner.h"
#include "pages/statistics/widgets/statistics_error_view.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "pages/statistics/widgets/turnover_rate_card.h"
#include "tests/screens/screen_fixture.h"

using namespace std::chrono_literals;
using Fields = StatisticsData::Fields;

namespace {

// A widget of another class fails the cast and counts as not loaded. Besides having stopped
// waiting, the page must hold the previous record, so a page with nothing to compare against is
// not ready yet.
bool pageLoaded(QWidget* screen) {
    auto* page = qobject_cast<StatisticsPageState*>(screen);
    return page && !page->waiting() && page->previousRecord().has_value();
}

// The base URL is switched right after construction, before control returns to the event loop. The
// predicate keeps a raw pointer to the page, which is fine because it is called only from the
// page's own built signal.
QWidget* failingPage(ScreenFixture&) {
    auto* page = new StatisticsPage(QStringLiteral("statistics"));
    keepStatisticsUnreachableUntil(page, [page] { return page->failed(); });
    return page;
}

// A week of sales with a mid-week peak and a loss-making day.
QList<SalesData> weekTrend(const DateTimeRange& range) {
    // Sales and costs are matched by index. Index 3 is the peak, 96,000 - 61,000 = 35,000 net, and
    // index 5 the loss, 30,000 - 34,000 = -4,000. The eight sales add up to 503,000 and the costs
    // to 357,000, the totals thisWeek() states, so change them together.
    const QList<double> sales{42'000, 58'000, 51'000, 96'000, 74'000, 30'000, 88'000, 64'000};
    const QList<double> costs{30'000, 41'000, 39'000, 61'000, 50'000, 34'000, 57'000, 45'000};
    QList<SalesData> trend;
    const QList<engine::DateTime> dates = DateTimeRangeExtension::dates(range);
    // Stops at the shorter of dates and figures, so a longer range simply gets no points after the
    // eighth. The fourth value is sales times 1.19: the first day gives 42,000, 30,000, 49,980 and
    // a net of 12,000.
    for (qsizetype i = 0; i < dates.size() && i < sales.size(); ++i)
        trend << SalesData{dates[i], sales[i], costs[i], sales[i] * 1.19, sales[i] - costs[i]};
    return trend;
}

// The cells come without a parent; adding them to the box's layout hands them to the box, and
// whoever places the box owns the lot.
QWidget* grid(const QList<QWidget*>& cells, int columns, double ratio, int gap) {
    auto* box = new QWidget;
    auto* layout = new RatioGridLayout(box);
    layout->setColumns(columns);
    layout->setRatio(ratio);
    layout->setGap(gap);
    for (QWidget* cell : cells) layout->addWidget(cell);
    return box;
}

// As the page opens: the last seven days, today among them.
DateTimeRange week() {
    // Computed from the clock at each call, so the dates move with the day the tests run while the
    // amounts stay fixed.
    return StatisticsPageState::daysEndingOn(engine::DateTime::now().toQDateTime().date(),
                                             StatisticsPageState::kDefaultDays);
}

// The week before: lower sales, the same stock, more refusals.
StatisticsData previousWeek() {
    // Chosen against thisWeek() to get changes in both directions: sales rise from 410,000 to
    // 503,000, cancelled orders fall from 5 to 2, and the stock value stays at 1,250,000 for a
    // change of zero. Fields not named here keep their defaults.
    return StatisticsData::empty(Fields{.totalSales = 410'000,
                                        .netProfit = 120'000,
                                        .clientsCount = 40,
                                        .stockValue = 1'250'000,
                                        .totalOrders = 30,
                                        .activeOrders = 6,
                                        .cancelledOrders = 5,
                                        .avgDeliveryTime = 5h});
}

// The figures have to agree with each other: 503,000 - 357,000 = 146,000 net, and the inventory
// parts 4 + 12 + 73 make the 89 products they are measured against. The turnover rate is set
// through copyWith: 357,000 / 1,250,000 = 0.2856, times 12 gives about 3.43.
StatisticsData thisWeek() {
    const qint64 products = 89;
    return StatisticsData::empty(
               Fields{.totalSales = 503'000,
                      .totalCost = 357'000,
                      .netProfit = 146'000,
                      .clientsCount = 42,
                      .stockValue = 1'250'000,
                      .expiringProductsCount = 12,
                      .expiredProductsCount = 4,
                      .expiringRequestsCount = 7,
                      .expiredRequestsCount = 3,
                      .productsCount = products,
                      .totalOrders = 36,
                      .activeOrders = 8,
                      .cancelledOrders = 2,
                      .avgDeliveryTime = 4h + 20min,
                      .salesTrend = weekTrend(week()),
                      .inventoryStatus =
                          {InventoryStatusData::calculate(4, ExpirationStatus::expired, products),
                           InventoryStatusData::calculate(12, ExpirationStatus::warning, products),
                           InventoryStatusData::calculate(73, ExpirationStatus::stable, products)},
                      .recentActivity = RecentActivity{ScreenFixture::kStoreId, week()}})
        .copyWith(StatisticsData::Changes{.turnoverRate = std::optional<double>(357'000.0 / 1'250'000 * 12)});
}

// A page-like body: the page's margins and gaps for the window's width.
struct Body {
    // Has no parent until LaidOut hands it to the scroll area; column is its layout, so widgets
    // added there end up owned by it.
    QWidget* content;
    QVBoxLayout* column;
    MyBuildContext context;
    // The desktop width class, which picks margins, spacing, gap and column counts together.
    bool wide;
    BreakPoints breakpoint;
    double width;
    int gap;
};

// Measures the window passed in, not the new content, which has no useful size yet. On the desktop
// the margins are 32, the spacing 32 and the gap 24; otherwise the margins are 16 with 6 above and
// 24 below, the spacing 16 and the gap 12.
Body body(QWidget* window) {
    auto* content = new QWidget;
    const MyBuildContext context(window);
    const bool wide = context.desktop();
    auto* column = new QVBoxLayout(content);
    if (wide)
        column->setContentsMargins(32, 32, 32, 32);
    else
        column->setContentsMargins(16, 6, 16, 24);
    column->setSpacing(wide ? 32 : 16);
    return {content, column, context, wide, context.breakpoint(), context.width(), wide ? 24 : 12};
}

// The render entries' windows are made by the renderer; the width class
// comes from the window the entry is shown in, known at its first resize.
class LaidOut : public QScrollArea {
public:
    // Only stores the fill function; nothing is built here because the width is not known yet. The
    // function must own what it captures, as it runs after its maker has returned.
    LaidOut(QString name, std::function<void(Body&)> fill) : fill_(std::move(fill)) {
        setObjectName(name);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }

protected:
    // Rebuilds the content when the width class changes, not at every resize. Within one class the
    // existing widgets just stretch with the scroll area.
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        const bool wide = MyBuildContext(this).desktop();
        // The optional starts empty and an empty optional equals neither true nor false, so the
        // first resize gets past this test whatever the width.
        if (laidOutWide_ == wide) return;
        // Noted before building, so that a resize set off by the rebuild itself returns early
        // instead of building again.
        laidOutWide_ = wide;
        Body made = body(this);
        fill_(made);
        // The stretch takes the spare height, keeping short content at the top at its own height.
        made.column->addStretch(1);
        // takeWidget() gives up ownership of the old content, which is then deleted here. The
        // first time it returns null, and deleting null does nothing.
        delete takeWidget();
        setWidget(made.content);
    }

private:
    std::function<void(Body&)> fill_;
    std::optional<bool> laidOutWide_;
};

QWidget* makeCards(ScreenFixture&) {
    const StatisticsData record = thisWeek();
    const StatisticsData previous = previousWeek();
    // The records are captured by value: the lambda outlives this function and reads them again at
    // each rebuild.
    return new LaidOut(QStringLiteral("statistics-cards"), [record, previous](Body& at) {
        const QColor primary = StatisticsStyle::colors().primary;
        const MyBuildContext& context = at.context;
        // Four cards in four columns make one row on the desktop; in two columns they make two
        // rows. The cell ratio follows both the breakpoint and the exact width at the time of
        // building.
        at.column->addWidget(grid(
            {KpiCard::saltesCard(context, record, primary, previous),
             KpiCard::netProfitCard(context, record, primary, previous),
             KpiCard::clientsCard(context, record, previous), KpiCard::stockCard(context, record, previous)},
            at.wide ? 4 : 2, GridProportions::kpi(at.breakpoint, at.width), at.gap));
        // The average delivery has no earlier figure: its badge is hidden.
        at.column->addWidget(grid(
            {KpiCard::totalOrdersCard(context, record, primary, previous),
             KpiCard::activeOrdersCard(context, record, previous),
             KpiCard::cancelledOrdersCard(context, record, previous),
             KpiCard::avgDeliveryTimeCard(context, record, std::nullopt)},
            at.wide ? 4 : 2, GridProportions::kpi(at.breakpoint, at.width, at.wide ? -0.38 : -0.1), at.gap));
        at.column->addWidget(new TurnoverRateCard(week(), record));
    });
}

QWidget* makeBanners(ScreenFixture&) {
    const StatisticsData record = thisWeek();
    // The column count comes from the breakpoint alone, while the cell ratio also uses the width.
    // The counts shown are those of thisWeek(): 12 and 4 products, 7 and 3 requests.
    return new LaidOut(QStringLiteral("statistics-banners"), [record](Body& at) {
        const MyBuildContext& context = at.context;
        at.column->addWidget(grid({StatisticsBanner::productExpiringSoon(context, record),
                                   StatisticsBanner::productExpired(context, record),
                                   StatisticsBanner::requestsExpiringSoon(context, record),
                                   StatisticsBanner::requestExpired(context, record)},
                                  GridProportions::bannerColumns(at.breakpoint),
                                  GridProportions::banner(at.breakpoint, at.width), at.gap));
    });
}

QWidget* makeCharts(ScreenFixture&) {
    const StatisticsData record = thisWeek();
    return new LaidOut(QStringLiteral("statistics-charts"), [record](Body& at) {
        auto* chart = new FinancialTrendChart(record, week(), at.wide);
        auto* ring = new InventoryStatusCard(record);
        // Narrow windows stack both cards in the column and leave early, so the size policies
        // below are touched only for the side-by-side row.
        if (!at.wide) {
            at.column->addWidget(chart);
            at.column->addWidget(ring);
            return;
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(32);
        // With an ignored width hint neither card's preferred width counts, and the stretch
        // factors alone divide the row. A row 932 wide less the gap of 32 leaves 900: 600 for the
        // chart and 300 for the ring.
        for (QWidget* card : std::initializer_list<QWidget*>{chart, ring})
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(chart, 2);
        row->addWidget(ring, 1);
        at.column->addLayout(row);
    });
}

QWidget* makeActivity(ScreenFixture&) {
    // The activity part of the record holds the fixture's store id and the week rather than rows,
    // so the table's content depends on that store.
    const StatisticsData record = thisWeek();
    return new LaidOut(QStringLiteral("statistics-activity"),
                       [record](Body& at) { at.column->addWidget(new RecentActivityTable(record)); });
}

// The page scrolled to its end once its figures are in.
QWidget* scrolledPage(ScreenFixture&) {
    auto* page = new StatisticsPage(QStringLiteral("statistics"));
    // Connected to every build, as the first ones may come before the figures. Once loaded, later
    // builds call keepScrolledToEnd() again, which ignores a view it already follows and a null
    // one.
    QObject::connect(page, &PageState::built, page, [page] {
        if (!pageLoaded(page)) return;
        keepScrolledToEnd(page->findChild<QScrollArea*>(QStringLiteral("statisticsScroll")));
    });
    return page;
}

// Demands a maximum above zero because an unscrolled view without a range has value and maximum
// both 0 and would pass as being at its end. A page that fits its window whole is therefore never
// ready in this state.
bool scrolledToEnd(QWidget* screen) {
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("statisticsScroll"));
    return pageLoaded(screen) && scroll && scroll->verticalScrollBar()->maximum() > 0 &&
           scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->maximum();
}

}  // namespace

// Must be called while the real base URL is in place, since the current one is saved as the one to
// restore. Until then the change reaches everything that uses the shared middleware, not just this
// page.
void keepStatisticsUnreachableUntil(PageState* page, std::function<bool()> failed) {
    const QString saved = CloudFunctionsMiddleware::instance().baseUrl();
    CloudFunctionsMiddleware::instance().setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    // Shared by both connections below, so whichever fires first empties it for the other.
    auto restore = std::make_shared<std::function<void()>>(
        [saved] { CloudFunctionsMiddleware::instance().setBaseUrl(saved); });
    const auto once = [restore] {
        // The function is swapped for null before it is called, so the address is restored a
        // single time and a later signal cannot overwrite a newer one.
        if (*restore) std::exchange(*restore, nullptr)();
    };
    // The address comes back once the figures failed, or with the page.
    QObject::connect(page, &PageState::built, page, [failed, once] {
        if (failed()) once();
    });
    // Covers a page destroyed before it failed. It does not call the failed predicate, which may
    // point into the page being destroyed.
    QObject::connect(page, &QObject::destroyed, once);
}

ScreenEntry statisticsScreen() {
    ScreenEntry entry;
    entry.name = QStringLiteral("statistics");
    entry.make = [](ScreenFixture&) -> QWidget* { return new StatisticsPage(QStringLiteral("statistics")); };
    // The same check serves the plain entry; each state brings its own, because the failed page is
    // judged by its error view and the scrolled one by its scroll bar.
    entry.ready = pageLoaded;
    entry.readyLimit = std::chrono::seconds(15);
    entry.states = {ScreenState{QStringLiteral("end"), scrolledPage, scrolledToEnd},
                    ScreenState{QStringLiteral("error"), failingPage, [](QWidget* screen) {
                                    auto* page = qobject_cast<StatisticsPageState*>(screen);
                                    return page && page->failed() && page->errorView()->isVisible();
                                }}};
    return entry;
}

QWidget* statisticsPageScrolledToEnd(ScreenFixture& fixture) {
    return scrolledPage(fixture);
}

bool statisticsPageAtEnd(QWidget* page) {
    return scrolledToEnd(page);
}

ScreenEntry statisticsCardsScreen() {
    return {QStringLiteral("statistics-cards"), makeCards};
}

ScreenEntry statisticsBannersScreen() {
    return {QStringLiteral("statistics-banners"), makeBanners};
}

ScreenEntry statisticsChartsScreen() {
    return {QStringLiteral("statistics-charts"), makeCharts};
}

ScreenEntry statisticsDateRangeScreen() {
    return {QStringLiteral("statistics-date-range"), [](ScreenFixture&) -> QWidget* {
                // The picker as the page opens it on a week: its days shaded, inside a page-sized frame.
                auto* frame = new QWidget;
                auto* column = new QVBoxLayout(frame);
                const QDate today = QDate::currentDate();
                // Both ends count: from the 10th to the 17th is a span of seven days that covers
                // eight dates.
                auto* dialog = new DateRangeDialog({today.addDays(-7), today});
                // A dialog is a window of its own by default. Plain widget flags make it a child
                // that the layout can place and that shows together with the frame.
                dialog->setWindowFlags(Qt::Widget);
                column->addWidget(dialog, 0, Qt::AlignCenter);
                return frame;
            }};
}

ScreenEntry statisticsActivityScreen() {
    return {QStringLiteral("statistics-activity"), makeActivity};
}

// The property marks a view already followed, so repeated calls add no second connection. The
// following has no end: a manual scroll up lasts only until the range next changes.
void keepScrolledToEnd(QScrollArea* scroll) {
    if (!scroll || scroll->property("keptScrolledToEnd").toBool()) return;
    scroll->setProperty("keptScrolledToEnd", true);
    QScrollBar* bar = scroll->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                     [bar](int, int maximum) { bar->setValue(maximum); });
    // The range may already have its final value, in which case no rangeChanged would come. The
    // delay lets pending layout work go first, and the bar as context cancels the call if the bar
    // is destroyed.
    QTimer::singleShot(0, bar, [bar] { bar->setValue(bar->maximum()); });
}
