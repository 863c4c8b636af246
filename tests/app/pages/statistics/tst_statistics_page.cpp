/*
 * Checks the statistics page from opening to navigation, run inside the app's router with figures
 * worked out by hand from a few seeded records. The back end is filled once in initTestCase and
 * shared by the whole class, so a test that changes a record has to put it back. Each test opens
 * its own page through openPage, which builds a fresh window and router, and cleanup drops both
 * afterwards. Figures, the previous period and the activity rows arrive at different times, so
 * checks that depend on them poll instead of comparing at once.
 */
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "extensions/my_date_time.h"
#include "extensions/num_extensions.h"
#include "pages/orders/orders_page.h"
#include "pages/statistics/date_range_dialog.h"
#include "pages/statistics/ratio_grid_layout.h"
#include "pages/statistics/statistics_header.h"
#include "pages/statistics/statistics_page.h"
#include "pages/statistics/timeframe_selector.h"
#include "pages/statistics/widgets/change_pill.h"
#include "pages/statistics/widgets/financial_trend_chart.h"
#include "pages/statistics/widgets/inventory_status_card.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "pages/statistics/widgets/recent_activity_model.h"
#include "pages/statistics/widgets/recent_activity_table.h"
#include "pages/statistics/widgets/statistics_banner.h"
#include "pages/statistics/widgets/statistics_error_view.h"
#include "pages/statistics/widgets/trend_plot.h"
#include "routing/routing_service.h"
#include "services/statistics/statistics_service.h"
#include "shared/drawer/drawer_slide_in.h"
#include "shared/drawer_button.h"
#include "shared/shimmer_overlay.h"
#include "tests/app/pages/statistics/statistics_records.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/fixed_reply_server.h"

using engine::DateTime;
using engine::db::WriteKind;
using namespace std::chrono_literals;
using namespace testing;

namespace {

// The moment the page opens at; today is 15 June 2025.
const DateTime kNow = DateTime::local(2025, 6, 15, 12);
// Local midnight, from which the expiry dates below are counted. Both default ranges end at the
// midnight after it, 16 June 00:00, and that end lies outside the range.
const DateTime kToday = DateTime::local(2025, 6, 15);

// Passes a date 365 days after today as the last argument, far from any expiry banner. The two
// done requests in initTestCase then get their own expirationDate, which is what puts them in the
// banners.
ProductRequest request(const QString& id, RequestStatus status, DateTime createdAt, double quantity,
                       double price, double cost) {
    return statisticsRequest(id, status, createdAt, quantity, price, cost, kToday.add(365 * 24h));
}

// Gives null when no card shows the figure. The tests dereference the result at once, so ask for
// figures that the page has a card for.
KpiCard* cardOf(StatisticsPageState* page, KpiCard::Figure figure) {
    for (KpiCard* card : page->kpiCards())
        if (card->figure() == figure) return card;
    return nullptr;
}

// Leaves the query out: for a location such as /x?status=done this gives /x. A test that cares
// about the query has to read it from the router's location itself.
QString path() {
    return RoutingService::router()->currentLocation().path();
}

}  // namespace

// The statistics page in the app's router, for the owner of "Feu Stop" on a
// whole temporary back end, at a fixed moment. This week: a done request
// expiring in 10 days, a refused one and a pending one from this morning;
// the week before: one done request, expired two days ago. Two products
// (one expired) worth 1500 and three clients.
class StatisticsPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture_;
    // Owns the router's navigator through the layout. It is declared after fixture_, so it is also
    // destroyed before the back end that the page reads from.
    std::unique_ptr<QWidget> window_;

    // The router at the statistics page in a shown window of that width, once its figures are in.
    StatisticsPageState* openPage(int width = 1440) {
        // The window goes before the router is reset, because it still holds the navigator of the
        // previous router as a child widget.
        window_.reset();
        RoutingService::reset();
        GoRouter& router = RoutingService::createRoute("/statistics");
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router.rootNavigator());
        window_->resize(width, 900);
        window_->show();
        StatisticsPageState* page = nullptr;
        // The page is looked up again on each poll, since the router may not have built it yet.
        // Done waiting does not mean success: a page whose figures failed also comes back from
        // here, and the caller checks failed().
        const bool loaded = QTest::qWaitFor(
            [&] {
                page = window_->findChild<StatisticsPageState*>();
                return page && !page->waiting();
            },
            15000);
        return loaded ? page : nullptr;
    }

private slots:
    // The clock is fixed before anything is opened, so that "this week" is 9 to 15 June on
    // whatever day the tests run. cleanupTestCase hands the real clock back.
    void initTestCase() {
        StatisticsService::clock = [] { return kNow; };
        fixture_ = std::make_unique<RoutingFixture>();
        // Two units at 3000 make the 6000 of this week's sales. Created on 10 June, the request
        // lies inside the range that starts on 9 June.
        ProductRequest expiring =
            request("r-done", RequestStatus::done, DateTime::local(2025, 6, 10, 9), 2, 3000, 2000);
        expiring.doneDate = expiring.createdAt.add(3h);
        expiring.expirationDate = kToday.add(10 * 24h);
        // Created on 5 June, so it falls in the seven days before the range, 2 to 8 June, and is
        // the one order and the 2000 of sales that this week is compared with.
        ProductRequest old =
            request("r-old", RequestStatus::done, DateTime::local(2025, 6, 5, 9), 1, 2000, 1000);
        old.doneDate = old.createdAt.add(1h);
        old.expirationDate = kToday.subtract(2 * 24h);
        // With r-done, the refused and the pending request make three orders this week against one
        // before, hence a change of (3 - 1) / 1 = 200 %. The pending one, from 10:00 on 15 June,
        // is also the one order of the day view.
        fixture_->commitOutside({writtenRequest(expiring), writtenRequest(old),
                                 writtenRequest(request("r-refused", RequestStatus::refused,
                                                        DateTime::local(2025, 6, 12, 8), 1, 2000, 1500)),
                                 writtenRequest(request("r-pending", RequestStatus::pending,
                                                        DateTime::local(2025, 6, 15, 10), 1, 1000, 500)),
                                 statisticsProduct("p-expired", 1000, kToday.subtract(10 * 24h)),
                                 statisticsProduct("p-fresh", 500, kToday.add(60 * 24h)),
                                 statisticsClient("c1"), statisticsClient("c2"), statisticsClient("c3")});
        QVERIFY(fixture_->enter("owner", "s1"));
    }
    void cleanup() {
        window_.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() {
        fixture_.reset();
        StatisticsService::clock = &DateTime::now;
    }

    // The week's figures against the week before, and a status change seen live.
    void showsTheStoreFigures() {
        StatisticsPageState* page = openPage();
        QVERIFY(page && !page->failed());
        // The earlier period is waited for on its own, as it may come after the page has stopped
        // waiting, and the pills need it to show a change.
        QTRY_VERIFY(page->previousRecord().has_value());
        QVERIFY(!page->shimmer()->isVisible());
        QCOMPARE(page->header()->selector()->selectedDays(), std::optional<int>(7));

        // The last seven days, today among them.
        QCOMPARE(page->range(), (DateTimeRange{DateTime::local(2025, 6, 9), DateTime::local(2025, 6, 16)}));
        // 6000 + 1000 sold this week (the refused 2000 earned nothing), 2000 the week before.
        QCOMPARE(cardOf(page, KpiCard::Figure::sales)->valueText(), NumExtensions::formatTotal(7000, "DZD"));
        // (7000 - 2000) / 2000 = 2.5, shown as 250 %.
        QTRY_COMPARE(cardOf(page, KpiCard::Figure::sales)->pill()->text(), QString("250 %"));
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("3"));
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->pill()->text(), QString("200 %"));
        QCOMPARE(cardOf(page, KpiCard::Figure::clients)->valueText(), QString("3"));
        // 1000 + 500: the expired product still counts in the stock value.
        QCOMPARE(cardOf(page, KpiCard::Figure::stock)->valueText(), NumExtensions::formatTotal(1500, "DZD"));
        QCOMPARE(cardOf(page, KpiCard::Figure::activeOrders)->valueText(), QString("1"));
        QCOMPARE(page->inventoryCard()->total(), 2);
        // One point a day, so index 6 is the last of the seven and carries today's label.
        QCOMPARE(page->trendChart()->plot()->pointCount(), 7);
        QCOMPARE(page->trendChart()->plot()->bottomLabel(6), MyDateTime::formatedGraphDay(kToday));
        // The activity's rows are read after the figures, a page at a time.
        QTRY_COMPARE_WITH_TIMEOUT(page->activityTable()->model()->rowCount(), 3, 10000);
        // Rows run from the newest to the oldest, so this morning's pending request comes first.
        QCOMPARE(page->activityTable()->model()->request(0).id, QString("r-pending"));

        // Only the banners with something to count.
        QList<StatisticsBanner::Kind> shown;
        for (StatisticsBanner* banner : page->banners())
            if (banner->isVisible()) shown << banner->kind();
        // p-expired, r-done (10 days left) and r-old (two days over) each bring up one banner,
        // listed here in the order of page->banners().
        QCOMPARE(shown, (QList<StatisticsBanner::Kind>{StatisticsBanner::Kind::productExpired,
                                                       StatisticsBanner::Kind::requestsExpiringSoon,
                                                       StatisticsBanner::Kind::requestExpired}));

        // Written straight to the back end without touching the page, so the cards can change only
        // by following the live data. Two requests are then refused and none is pending.
        fixture_->commitOutside(
            {{WriteKind::Update, "stores/s1/requests/r-pending", {{"status", "refused"}}}});
        QTRY_COMPARE_WITH_TIMEOUT(cardOf(page, KpiCard::Figure::activeOrders)->valueText(), QString("0"),
                                  10000);
        QCOMPARE(cardOf(page, KpiCard::Figure::cancelledOrders)->valueText(), QString("2"));
        // Puts the record back for the tests that follow, which count on a pending request, and
        // waits until the page has seen it.
        fixture_->commitOutside(
            {{WriteKind::Update, "stores/s1/requests/r-pending", {{"status", "pending"}}}});
        QTRY_COMPARE_WITH_TIMEOUT(cardOf(page, KpiCard::Figure::activeOrders)->valueText(), QString("1"),
                                  10000);
    }

    // The day segment asks for today's figures, hour by hour.
    void timeframeChangeRequeries() {
        StatisticsPageState* page = openPage();
        QVERIFY(page);
        TimeframeSelector* selector = page->header()->selector();
        QTest::mouseClick(selector, Qt::LeftButton, {}, selector->segmentRects()[0].center());
        // The range changes with the click itself, so it is compared without waiting; the figures
        // follow later.
        QCOMPARE(page->range(), (DateTimeRange{kToday, DateTime::local(2025, 6, 16)}));
        // The 24 hourly points tell the new figures from the week's 7, which stay possible until
        // the new answer is in.
        QTRY_VERIFY_WITH_TIMEOUT(!page->waiting() && page->trendChart()->plot()->pointCount() == 24, 10000);
        QCOMPARE(selector->selectedDays(), std::optional<int>(1));
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("1"));
        QTRY_COMPARE_WITH_TIMEOUT(page->activityTable()->model()->rowCount(), 1, 10000);
        // Nothing in the day before: no change to show.
        QTRY_VERIFY(page->previousRecord().has_value());
        // 14 June has no orders, so there is nothing to divide by and the pill stays empty instead
        // of showing a percentage.
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->pill()->text(), QString());
    }

    // Picked days cover the first day 00:00 to the day after the last; a
    // cancelled picker changes nothing, and the picker reopens on the days picked.
    void pickedDaysCoverWholeDays() {
        StatisticsPageState* page = openPage();
        QVERIFY(page);
        const DateTimeRange before = page->range();
        QTest::mouseClick(page->header()->calendarButton(), Qt::LeftButton);
        DateRangeDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window_->findChild<DateRangeDialog*>()) && dialog->isVisible());
        dialog->reject();
        // Waits until the dialog is really gone; otherwise the next lookup could find the closed
        // one instead of the one about to open.
        QTRY_VERIFY(!window_->findChild<DateRangeDialog*>());
        QCOMPARE(page->range(), before);

        QTest::mouseClick(page->header()->calendarButton(), Qt::LeftButton);
        QTRY_VERIFY((dialog = window_->findChild<DateRangeDialog*>()) && dialog->isVisible());
        // The range ends at 16 June 00:00, which the picker shows as 15 June, the last day inside
        // it.
        QCOMPARE(dialog->picked(),
                 std::optional(DateRangeDialog::Days{QDate(2025, 6, 9), QDate(2025, 6, 15)}));
        // The later day is clicked first on purpose. One day alone does not enable the confirm
        // button, and the second click, on an earlier day, must still give 1 to 7 March in order.
        dialog->clickDay(QDate(2025, 3, 7));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        dialog->clickDay(QDate(2025, 3, 1));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The last picked day, 7 March, becomes an end at 8 March 00:00, so the whole of that day
        // is covered.
        QTRY_COMPARE(page->range(),
                     (DateTimeRange{DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 8)}));
        // The selector goes by the length of the range: seven days in March select the 7 day
        // segment although they are not the current week.
        QTRY_COMPARE(page->header()->selector()->selectedDays(), std::optional<int>(7));
        QCOMPARE(page->header()->rangeText().count(u'\n'), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!page->waiting(), 10000);
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("0"));

        QTest::mouseClick(page->header()->calendarButton(), Qt::LeftButton);
        QTRY_VERIFY((dialog = window_->findChild<DateRangeDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->picked(),
                 std::optional(DateRangeDialog::Days{QDate(2025, 3, 1), QDate(2025, 3, 7)}));
        dialog->reject();
    }

    // Figures that cannot be read give an error, never zeros.
    void failingFiguresShowTheError() {
        FixedReplyServer failing(500, R"({"error": "down"})");
        const QString working = CloudFunctionsMiddleware::instance().baseUrl();
        // Has to be in place before the page opens, as the page asks for its figures while
        // opening.
        CloudFunctionsMiddleware::instance().setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1").arg(failing.port()));
        StatisticsPageState* page = openPage();
        // Restored before the first check, since a failing QVERIFY returns from the test and would
        // leave the dead address to the tests after it.
        CloudFunctionsMiddleware::instance().setBaseUrl(working);
        QVERIFY(page);
        QTRY_VERIFY(page->failed());
        QTRY_VERIFY(page->errorView()->isVisible());
        QVERIFY(!page->shimmer()->isVisible());
        QVERIFY(!page->firstGrid()->parentWidget()->isVisible());
        QVERIFY(!page->trendChart()->isVisible());
        QVERIFY(!page->activityTable()->isVisible());
    }

    // "View List" of the expired requests leads to the board's done requests.
    void bannerLeadsToTheBoard() {
        StatisticsPageState* page = openPage();
        QVERIFY(page);
        // Taken by position, so the next line pins the kind: if the banners are reordered, the
        // test stops there and does not press the wrong button.
        StatisticsBanner* expired = page->banners()[3];
        QCOMPARE(expired->kind(), StatisticsBanner::Kind::requestExpired);
        QTRY_VERIFY(expired->viewListButton()->isVisible());
        QTest::mouseClick(expired->viewListButton(), Qt::LeftButton);
        QTRY_COMPARE(path(), PageName(PageName::orders).route());
        QCOMPARE(QUrlQuery(RoutingService::router()->currentLocation()).queryItemValue("status"),
                 QString("done"));
        // The board stands on its done tab.
        OrdersPageState* board = nullptr;
        QTRY_VERIFY((board = window_->findChild<OrdersPageState*>()) && board->isVisible());
        QTRY_COMPARE(board->currentStatus(), RequestStatus(RequestStatus::done));
    }

    // Narrow, no drawer stands beside the page: the header's menu button slides it in.
    void narrowHeaderOpensTheDrawer() {
        StatisticsPageState* page = openPage();
        QVERIFY(page);
        QToolButton* menu = page->header()->menuButton();
        QVERIFY(!menu->isVisible());

        window_->resize(400, 800);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!window_->findChild<DrawerSlideIn*>());
        QTest::mouseClick(menu, Qt::LeftButton);
        // A QPointer turns null if the drawer is deleted while the slide is awaited. The drawer
        // must exist right after the click, and shown() reaches 1.0 when it is fully in.
        QPointer<DrawerSlideIn> slideIn = window_->findChild<DrawerSlideIn*>();
        QVERIFY(slideIn);
        QTRY_COMPARE(slideIn->shown(), 1.0);
    }

    // Wide, the requests stand in a table; narrow, in a list; a row opens its request.
    void tableTurnsIntoAListWhenNarrow() {
        StatisticsPageState* page = openPage();
        QVERIFY(page);
        RecentActivityTable* table = page->activityTable();
        QVERIFY(table->tableForm());
        QTRY_VERIFY(table->table()->isVisible());
        QVERIFY(!table->list()->isVisible());

        window_->resize(400, 800);
        QTRY_VERIFY(!table->tableForm());
        QTRY_VERIFY(table->list()->isVisible());
        QVERIFY(!table->table()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(table->list()->model()->rowCount(), 3, 10000);
        // Every row shows: the page scrolls, not the list.
        QVERIFY(table->list()->height() >= 3 * table->list()->sizeHintForRow(0));

        QStringList opened;
        // Stands in for the page's own handler, so that the click records an id and does not
        // navigate. It holds a reference to the local list and is replaced below before the
        // table's rows are clicked.
        table->onOpen = [&](const ProductRequest& chosen) { opened << chosen.id; };
        // Newest first, the rows are r-pending (15 June), r-refused (12 June) and r-done (10
        // June), so index 1 is the refused one.
        const QRect second = table->list()->visualRect(table->list()->model()->index(1, 0));
        QTest::mouseClick(table->list()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(opened, QStringList{"r-refused"});

        // Back to wide, a row of the table opens its request page.
        window_->resize(1440, 900);
        QTRY_VERIFY(table->table()->isVisible());
        table->onOpen = &RecentActivityTable::go2Req;
        // The cast is unchecked: the table view must hold a RecentActivityModel directly, not a
        // proxy around one. The row is then searched by id, so this part does not depend on the
        // order.
        const auto* rows = static_cast<const RecentActivityModel*>(table->table()->model());
        int refused = 0;
        while (refused < rows->rowCount() && rows->request(refused).id != "r-refused") ++refused;
        QVERIFY(refused < rows->rowCount());
        const QRect row = table->table()->visualRect(rows->index(refused, RecentActivityModel::customer));
        QTest::mouseClick(table->table()->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::order));
        QVERIFY(path().contains("r-refused"));
        // Beside the board, on the tab of the request's status.
        OrdersPageState* board = nullptr;
        QTRY_VERIFY((board = window_->findChild<OrdersPageState*>()) && board->isVisible());
        QTRY_COMPARE(board->currentStatus(), RequestStatus(RequestStatus::refused));
        QCOMPARE(board->orderId(), "r-refused");
    }

    // The activity reads its rows a page at a time: the next page once the
    // page scrolls near the card's end, the rows read so far kept live.
    void activityReadsAPageAtATimeAsThePageScrolls() {
        // The 70 requests are a minute apart from 00:00 to 01:09 today, older than r-pending and
        // newer than r-refused. The order is thus r-pending at 0, the bulk at 1 to 70, r-refused
        // at 71 and r-done at 72.
        engine::db::Batch added, removed;
        for (int i = 0; i < 70; ++i) {
            const ProductRequest bulk =
                request(QStringLiteral("r-bulk%1").arg(i, 2, 10, QChar('0')), RequestStatus::pending,
                        kToday.add(std::chrono::minutes(i)), 1, 10, 5);
            added << writtenRequest(bulk);
            removed << engine::db::Write{engine::db::WriteKind::Delete, bulk.path(), {}};
        }
        const ProductRequest latest = request("r-latest", RequestStatus::pending, kNow, 1, 10, 5);
        removed << engine::db::Write{engine::db::WriteKind::Delete, latest.path(), {}};
        fixture_->commitOutside(added);
        // Runs on every way out of the test, a failed check included, so the other tests find the
        // three requests of the week again. The deletion of r-latest is already in the batch,
        // although it is written only near the end.
        const auto restore = qScopeGuard([&] { fixture_->commitOutside(removed); });

        StatisticsPageState* page = openPage();
        QVERIFY(page);
        RecentActivityTable* table = page->activityTable();
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), RecentActivityFeed::kPageSize, 10000);
        QCOMPARE(table->model()->request(0).id, QString("r-pending"));
        QVERIFY(!table->feed().reachedEnd());

        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("statisticsScroll"));
        QVERIFY(scroll);
        // The maximum is read at each call because the page grows with every batch of rows.
        const auto toTheEnd = [scroll] {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        };
        toTheEnd();
        // Two pages must not hold more than the 73 rows there are, so a larger kPageSize may need
        // more bulk requests.
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 2 * RecentActivityFeed::kPageSize, 10000);
        toTheEnd();
        // The week's three and the 70 of this morning.
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 73, 10000);
        QTRY_VERIFY(table->feed().reachedEnd());
        QCOMPARE(table->model()->request(72).id, QString("r-done"));

        // Its time, noon, is later than all others, so it must appear at the top, and the 73 rows
        // already read must stay: 74 in all.
        fixture_->commitOutside({writtenRequest(latest)});
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->request(0).id, QString("r-latest"), 10000);
        QCOMPARE(table->model()->rowCount(), 74);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(StatisticsPageTest)
#include "tst_statistics_page.moc"
