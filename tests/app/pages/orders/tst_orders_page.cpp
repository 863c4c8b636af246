/*
 * Runs the request board inside the app's real router and checks its tabs, lists, filter, live
 * updates, selection and printing. A test usually stores requests with seed, then calls open,
 * which signs a member in, shows the window at a location and waits until the current tab has
 * listed. It then acts through the board, the router or a write from a second computer, and waits
 * for the lists to settle before it compares ids. Requests are seeded before the board opens, and
 * their ids are kept so that cleanup can erase them. Each test ends with the window, the router
 * and the staff roles put back, in that order, because the back end is shared.
 */
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "extensions/my_date_time.h"
#include "pages/documents/pdf_preview_page.h"
#include "pages/orders/board_filter_chip.h"
#include "pages/orders/filtter_button.h"
#include "pages/orders/order_page.h"
#include "pages/orders/order_status_steps.h"
#include "pages/orders/orders_page.h"
#include "pages/orders/status_orders.h"
#include "pages/orders/status_tab_bar.h"
#include "printing/printer_icon_button.h"
#include "printing/printing_button.h"
#include "printing/printing_service.h"
#include "routing/my_route_observer.h"
#include "routing/routing_service.h"
#include "services/store_service.h"
#include "shared/list/list_message.h"
#include "shared/one_line_label.h"
#include "shared/pending_button.h"
#include "shared/progress_ring.h"
#include "shared/toasts/custom_banner.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/image_server.h"
#include "tests/support/language_switch.h"
#include "tests/support/painted_texts.h"
#include "tests/support/poppler_tools.h"
#include "utils/assets.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// One product serves every request. Its purchase price carries a quantity of 50, which the test of
// a completed request lowers by the 2 units that a request takes.
Product boardProduct() {
    return Product{.id = "p1",
                   .name = "ABC 6 kg",
                   .storeId = "s1",
                   .currency = "DZD",
                   .prices = {Price{.value = 3000, .quantity = 1}},
                   .purchasePrices = {Price{.value = 2000, .quantity = 50}},
                   .expirationDuration = std::chrono::hours(24 * 365)};
}

// The two clients share their last name and number and differ in id and first name, so a list
// filtered by client has to go by the id.
Client boardClient(const QString& id, const QString& first) {
    return Client{
        .id = id, .storeID = "s1", .firstName = first, .lastName = "Kaci", .phoneNumber = "+213770123456"};
}

// A request of the status for the client, its dates `day` days into 2026,
// so a later day lists first.
ProductRequest boardRequest(const QString& id, RequestStatus status, const QString& clientId, int day,
                            bool deliveryPlace = false) {
    ProductRequest made;
    made.id = id;
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = clientId;
    made.currency = "DZD";
    // The name is derived from the id: "c1" is Nadia and any other id is Amine, in step with the
    // clients that seed stores.
    made.displayName = clientId == "c1" ? "Nadia Kaci" : "Amine Kaci";
    made.status = status;
    made.price = Price{.value = 3000, .quantity = 1};
    made.purchasePrice = Price{.value = 2000, .quantity = 50};
    made.setQuantity(2);
    // Day 1 is 2 January 2026. All dates of a request hang on this one, so the order of a list
    // follows the day whichever date its tab sorts by.
    const engine::DateTime at = engine::DateTime::utc(2026, 1, 1).add(std::chrono::hours(24 * day));
    made.createdAt = at;
    made.expirationDate = at.add(std::chrono::hours(24 * 365));
    // Preparing, delivering and done requests have been accepted and carry that date. A done
    // request has two status dates, a refused one has its refusal date alone, and a pending one
    // has none.
    if (status != RequestStatus::pending && status != RequestStatus::refused) made.acceptDate = at;
    if (status == RequestStatus::done) made.doneDate = at;
    if (status == RequestStatus::refused) made.refusedDate = at;
    // Left out by default; the test of the status actions is the one that asks for a delivery
    // place.
    if (deliveryPlace) made.location = Address{.geopoint = {35.69, -0.63}, .place_id = 3};
    return made;
}

// The colour farthest from the widget's own background among its pixels: its text's.
QColor inkOf(QWidget* widget) {
    const QImage shown = widget->grab().toImage();
    // The corner pixel is taken as the background, so the widget must not paint text or a frame
    // there.
    const QColor ground = shown.pixelColor(0, 0);
    QColor ink = ground;
    int farthest = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor at = shown.pixelColor(x, y);
            // Text edges are blended with the background and so lie nearer to it; the farthest
            // pixel is therefore one in the full text colour. Starting from -1 makes the first
            // pixel count, and a blank widget gives back its background.
            const int distance = std::abs(at.lightness() - ground.lightness());
            if (distance > farthest) {
                farthest = distance;
                ink = at;
            }
        }
    return ink;
}

// Keeps the order, which for printing is the order of choice.
QStringList idsOf(const QList<ProductRequest>& requests) {
    QStringList ids;
    for (const ProductRequest& req : requests) ids << req.id;
    return ids;
}

}  // namespace

// The request board in the app's router on a whole temporary back end with a
// member of every role; a second computer of the store changes requests.
class OrdersPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Stands before the window, so members are destroyed with the window first and the back end
    // after it.
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    // Ids stored by the running test, which cleanup erases. A request written without seed has to
    // reuse one of these ids or it stays behind for the next test.
    QStringList seeded_;

    void seed(const QList<ProductRequest>& requests) {
        // The product and both clients are written again with every call, so a test may rely on
        // them whatever ran before it. All goes in one batch, and no list can see a request
        // without its client.
        engine::db::Batch batch{set("stores/s1/products/p1", boardProduct().json().toMap()),
                                set("stores/s1/clients/c1", boardClient("c1", "Nadia").json().toMap()),
                                set("stores/s1/clients/c2", boardClient("c2", "Amine").json().toMap())};
        for (ProductRequest req : requests) {
            batch.append(set("stores/s1/requests/" + req.id, req.json().toMap()));
            seeded_ << req.id;
        }
        fixture_->commitOutside(batch);
    }

    // The board at the location for the member, once its current tab has listed.
    OrdersPageState* open(const QString& who, const QString& location = "/orders", int width = 1400,
                          int height = 900) {
        // Null covers two cases, a member who cannot enter and a board that does not settle in
        // time. Callers check it before they use the board.
        if (!fixture_->enter(who, "s1")) return nullptr;
        // The old window is passed in and the new one comes back, so there is one app window at a
        // time.
        window_ = showAppRouter(window_, location, width);
        window_->resize(width, height);
        OrdersPageState* board = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                // Looked up at each try, because the router may build the page, or replace it,
                // after the window is shown.
                board = window_->findChild<OrdersPageState*>();
                return board && board->isVisible() && board->statusOrderSatate() &&
                       settled(board->statusOrderSatate());
            },
            10000);
        return shown ? board : nullptr;
    }
    // The list has its pages and shows them all.
    static bool settled(StatusOrdersState* list) {
        // The first condition tells an empty list from one that has not answered yet: before the
        // first page the rows and the count could both be 0 and look complete.
        return list->arrivedChunks() > 0 && !list->loading && list->model().rowCount() == list->count();
    }
    static QStringList shownIds(StatusOrdersState* list) {
        QStringList ids;
        for (int row = 0; row < list->model().rowCount(); ++row) ids << list->model().idAt(row);
        return ids;
    }
    // Scrolls to the end of the list until its end is reached.
    static bool scrollToEnd(StatusOrdersState* list) {
        QScrollBar* bar = list->listView()->verticalScrollBar();
        return QTest::qWaitFor(
            [&] {
                // Each page that arrives makes the list longer, so the bar is sent to its new
                // maximum again until the end is reached. While a page is loading the bar is left
                // alone.
                if (!list->loading) bar->setValue(bar->maximum());
                return list->reachedEnd && settled(list);
            },
            10000);
    }
    // The board shows the status's tab, listed.
    static StatusOrdersState* showTab(OrdersPageState* board, RequestStatus status) {
        board->moveToStatus(status);
        // There may be no list for a status, and then the result is null, as it is when the tab
        // does not settle within 10 seconds.
        StatusOrdersState* list = board->statusOrders(status);
        return list && QTest::qWaitFor([&] { return list->isVisible() && settled(list); }, 10000) ? list
                                                                                                  : nullptr;
    }
    void setRole(const QString& who, const QString& role) {
        // The role is kept twice, under the store's employees and under the user's stores. Both
        // change in one batch so that no reader meets two different roles. The dotted keys reach
        // into those maps and leave the other entries as they are.
        const QString uid = fixture_->uids.value(who);
        fixture_->commitOutside({update("stores/s1", {{"employees." + uid, role}}),
                                 update("users/" + uid, {{"stores.s1", role}})});
    }
    static QString currentPath() {
        // Gives an empty path when there is no router, so a comparison fails instead of crashing.
        return RoutingService::router() ? RoutingService::router()->currentLocation().path() : QString();
    }

private slots:
    void initTestCase() {
        fixture_ = std::make_unique<StaffPageFixture>();
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // The tab names, button labels and messages below are compared in English.
        language_.use("en");
    }
    void cleanupTestCase() {
        // From the top down: the widgets use the router and the router's pages use the back end,
        // so each goes before what it stands on.
        window_.reset();
        RoutingService::reset();
        fixture_.reset();
    }
    void cleanup() {
        // Banners are dismissed first, while the window of the finished test still exists.
        CustomBanner::dismissAll();
        window_.reset();
        RoutingService::reset();
        // Puts back the roles, which a test may have changed for a member that later tests sign in
        // with.
        fixture_->resetStaff();
        engine::db::Batch batch;
        // exchange hands over the ids and leaves the list empty in one step, so the next test
        // starts its own record. A test that seeded nothing commits an empty batch.
        for (const QString& id : std::exchange(seeded_, {})) batch.append(erase("stores/s1/requests/" + id));
        fixture_->commitOutside(batch);
    }

    // The tabs the role sees, and the one the "status" query names.
    void theTabsFollowTheRoleAndTheQuery_data() {
        // Indexes count the tabs the role sees. For a carrier delivering is 0, done 1 and refused
        // 2; with five tabs pending is 0, done 3 and refused 4. The same status can therefore
        // expect different numbers.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("current");
        QTest::newRow("carrier, done: the second of three") << "carrier"
                                                            << "done" << 3 << 1;
        QTest::newRow("carrier, delivering: the first") << "carrier"
                                                        << "delivering" << 3 << 0;
        QTest::newRow("carrier, pending has no tab: the first") << "carrier"
                                                                << "pending" << 3 << 0;
        QTest::newRow("carrier, no query: delivering") << "carrier"
                                                       << "" << 3 << 0;
        QTest::newRow("employee, no query: pending") << "employee"
                                                     << "" << 5 << 0;
        QTest::newRow("manager, ref: refused") << "manager"
                                               << "ref" << 5 << 4;
        QTest::newRow("manager, a name no status has: the first") << "manager"
                                                                  << "shipped" << 5 << 0;
        QTest::newRow("owner, DONE in capitals") << "owner"
                                                 << "DONE" << 5 << 3;
    }
    void theTabsFollowTheRoleAndTheQuery() {
        QFETCH(QString, who);
        QFETCH(QString, query);
        QFETCH(int, tabs);
        QFETCH(int, current);
        seed({boardRequest("t1", RequestStatus::done, "c1", 1)});
        // An empty query column means a location without the parameter, which is not the same as
        // "?status=" with nothing after it.
        OrdersPageState* board = open(who, query.isEmpty() ? "/orders" : "/orders?status=" + query);
        QVERIFY(board);
        QCOMPARE(board->tabCount(), tabs);
        QCOMPARE(board->currentIndex(), current);
        QCOMPARE(board->tabBar()->tabText(0), tabs == 3 ? "Delivering" : "Pending");
        // The list on show has to belong to the selected tab; the two could drift apart if the
        // index were corrected after the list was built.
        QCOMPARE(board->statusOrderSatate()->status(), board->currentStatus());
        // Left alone, the board builds no more.
        QTest::qWait(100);
        // The first 100 ms let the late rebuilds pass. A count that then stands still for 300 ms
        // shows that the board does not keep triggering itself.
        const int builds = board->buildCount();
        QTest::qWait(300);
        QCOMPARE(board->buildCount(), builds);
    }

    // Dropped from employee to carrier with the board open on its last tab:
    // three tabs, the index clamped to the last of them.
    void aRoleDropClampsTheTabs() {
        OrdersPageState* board = open("employee", "/orders?status=refused");
        QVERIFY(board);
        QCOMPARE(board->currentIndex(), 4);
        // Written from outside while the board is open, so the change has to arrive through the
        // live store data.
        setRole("employee", "carrier");
        QTRY_COMPARE(board->tabCount(), 3);
        // Index 4 does not exist among three tabs and is held to 2. For a carrier that is again
        // the refused tab, so the status stays the same though the index changed.
        QCOMPARE(board->currentIndex(), 2);
        QCOMPARE(board->currentStatus(), RequestStatus(RequestStatus::refused));
        QTRY_VERIFY(board->statusOrderSatate() && board->statusOrderSatate()->isVisible());
        // A carrier gets no button for adding requests, and the one shown to the employee has to
        // go without a new page.
        QVERIFY(!board->addButton()->isVisible());
    }

    // Pages of a small window, the whole list loaded: a client chosen in the
    // filter lists exactly that client's requests, newest first, each once;
    // clearing the filter brings every request back.
    void aClientFilterNarrowsEveryLoadedPage() {
        // Every third request belongs to c1: 0, 3 and so on up to 21, which makes 8 of the 24.
        // They are spread over the pages, so filtering the first page alone would miss some.
        QList<ProductRequest> requests;
        for (int i = 0; i < 24; ++i)
            requests << boardRequest(QStringLiteral("f%1").arg(i, 2, 10, QChar('0')), RequestStatus::done,
                                     i % 3 == 0 ? "c1" : "c2", i);
        seed(requests);
        // The low window makes the pages short, so 24 requests need several of them.
        OrdersPageState* board = open("manager", "/orders?status=done", 1400, 600);
        QVERIFY(board);
        StatusOrdersState* list = board->statusOrderSatate();
        QVERIFY(scrollToEnd(list));
        // Makes sure that at least three pages came; with everything on one page the test would
        // prove nothing about the later ones.
        QVERIFY(list->arrivedChunks() > 2);
        QStringList everyId;
        // The day equals the number, and later days come first, so the ids run down from f23 to
        // f00.
        for (int i = 23; i >= 0; --i) everyId << QStringLiteral("f%1").arg(i, 2, 10, QChar('0'));
        QCOMPARE(shownIds(list), everyId);

        const int restarts = list->restarts();
        board->filterSubject.add(OrdersFilter{.client = boardClient("c1", "Nadia")});
        // The restart has to be waited for as well: the old list is still settled just after the
        // filter is set and would pass at once.
        QTRY_VERIFY(list->restarts() > restarts && settled(list));
        QVERIFY(scrollToEnd(list));
        QStringList nadias;
        // From f21 down in steps of 3 to f00, the eight requests of c1.
        for (int i = 21; i >= 0; i -= 3) nadias << QStringLiteral("f%1").arg(i, 2, 10, QChar('0'));
        QCOMPARE(shownIds(list), nadias);
        // The filter set on the board also reaches the button, whose badge would otherwise show an
        // old count.
        QCOMPARE(board->filterButton()->widget().appliedFilter.count(), 1);

        board->filterSubject.add(OrdersFilter{});
        // Counted from the same first reading, so two restarts must have happened: one for the
        // filter and one for its removal.
        QTRY_VERIFY(list->restarts() > restarts + 1 && settled(list));
        QVERIFY(scrollToEnd(list));
        QCOMPARE(shownIds(list), everyId);
    }

    // The "History" of a client: the board opens on the done tab with the
    // client's requests only; one opened from the statistics moves to the
    // tab its query names.
    void theHistoryAndTheStatisticsOpenTheRightTab() {
        seed({boardRequest("h1", RequestStatus::done, "c1", 1),
              boardRequest("h2", RequestStatus::done, "c2", 2),
              boardRequest("h3", RequestStatus::pending, "c1", 3)});
        // There is no board at this location, so open waits out its 10 seconds and returns null.
        // What the test needs is the window with its running router.
        OrdersPageState* board = open("manager", "/");
        QVERIFY(!board);
        QVERIFY(window_);
        // The board decides what to do by the page the user came from, so the observer is told
        // that this was the client list.
        RoutingService::routeObserver().force(PageName::clients);
        // The link carries the client's id, and the extra data carries the client itself, whose
        // name the chip shows further down.
        RoutingService::router()->go(
            "/orders?status=done&client=c1",
            QVariantMap{{"client", QVariant::fromValue(boardClient("c1", "Nadia"))}});
        QTRY_VERIFY((board = window_->findChild<OrdersPageState*>()) && board->isVisible());
        QTRY_COMPARE(board->currentStatus(), RequestStatus(RequestStatus::done));
        StatusOrdersState* list = board->statusOrderSatate();
        QTRY_VERIFY(settled(list) && list->filter().client);
        // h2 belongs to the other client and h3 is still pending, which leaves h1.
        QTRY_COMPARE(shownIds(list), QStringList{"h1"});
        QCOMPARE(RoutingService::routeObserver().last(), PageName(PageName::orders));
        // The filter names its client, not a count alone.
        QVERIFY(board->filterChip()->isVisible());
        QCOMPARE(board->filterChip()->label()->fullText(), QString("Nadia Kaci"));

        // Moved away first, so that finding the done tab afterwards proves a real move and not a
        // tab that was left there.
        board->moveToStatus(RequestStatus::pending);
        RoutingService::routeObserver().force(PageName::statistics);
        RoutingService::router()->go("/orders?status=done&date=2");
        QTRY_COMPARE(board->currentStatus(), RequestStatus(RequestStatus::done));
        QCOMPARE(RoutingService::routeObserver().last(), PageName(PageName::orders));
        // Arrived once: another update leaves the tab where the user puts it.
        board->moveToStatus(RequestStatus::pending);
        // The observer now names the orders page as the last one, so this new location is an
        // update of an open board and not an arrival.
        RoutingService::router()->go("/orders?status=done&date=3");
        // There is no event to wait for when nothing should happen, so the test gives a wrong move
        // 200 ms to show itself.
        QTest::qWait(200);
        QCOMPARE(board->currentStatus(), RequestStatus(RequestStatus::pending));
    }

    // The applied filter is named under the bar, and its button clears it.
    void theNamedFilterClearsWithItsButton() {
        seed({boardRequest("n1", RequestStatus::pending, "c1", 1),
              boardRequest("n2", RequestStatus::pending, "c2", 2)});
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        QVERIFY(!board->filterChip()->isVisible());
        // Kept for the whole test: the list stays the same object while filters come and go and
        // starts over inside.
        StatusOrdersState* list = board->statusOrderSatate();
        board->filterSubject.add(
            OrdersFilter{.client = boardClient("c2", "<b>Amine</b>"), .status = ExpirationStatus::expired});
        QTRY_VERIFY(board->filterChip()->isVisible());
        // Typed markup shows as typed, with the stage's name.
        QCOMPARE(board->filterChip()->label()->fullText(),
                 QString("<b>Amine</b> Kaci · ") + ExpirationStatus(ExpirationStatus::expired).tr());
        QCOMPARE(board->filterChip()->label()->textFormat(), Qt::PlainText);

        QTest::mouseClick(board->filterChip()->clearButton(), Qt::LeftButton);
        // The fallback is a filter with a stage, so a subject that lost its value would fail here
        // and not pass for an empty filter.
        QCOMPARE(board->filterSubject.value().value_or(OrdersFilter{.status = ExpirationStatus::expired}),
                 OrdersFilter{});
        QTRY_VERIFY(!board->filterChip()->isVisible());
        QTRY_VERIFY(board->filterButton()->badge()->isHidden());
        // Both parts of the wait are needed, since the list could be settled on the old filter.
        // After it both requests are back, the later day first.
        QTRY_VERIFY(settled(list) && !list->filter().notEmpty());
        QTRY_COMPARE(shownIds(list), (QStringList{"n2", "n1"}));
    }

    // A request opened by its link (or a scanned code) moves the board to
    // its status's tab, wherever the board stood.
    void aRequestOpenedByItsLinkShowsItsTab_data() {
        QTest::addColumn<RequestStatus>("status");
        QTest::newRow("done") << RequestStatus(RequestStatus::done);
        QTest::newRow("refused") << RequestStatus(RequestStatus::refused);
        QTest::newRow("preparing") << RequestStatus(RequestStatus::preparing);
    }
    void aRequestOpenedByItsLinkShowsItsTab() {
        QFETCH(RequestStatus, status);
        // k1 keeps the pending tab filled, so the board starts there and has to move to find k2.
        seed({boardRequest("k1", RequestStatus::pending, "c1", 1), boardRequest("k2", status, "c2", 2)});
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        QCOMPARE(board->currentStatus(), RequestStatus(RequestStatus::pending));
        RoutingService::router()->go("/orders/k2");
        QTRY_COMPARE(currentPath(), "/orders/k2");
        QTRY_COMPARE(board->currentStatus(), status);
        // Put back by the user, the tab stays while the same request is open.
        board->moveToStatus(RequestStatus::pending);
        // The same request under another query makes the router report a new location without
        // another request being opened. Waiting for that query shows that the update did arrive
        // before the tab is checked.
        RoutingService::router()->go("/orders/k2?date=5");
        QTRY_COMPARE(RoutingService::router()->currentLocation().query(), QString("date=5"));
        QCOMPARE(board->currentStatus(), RequestStatus(RequestStatus::pending));
    }

    // Moved to preparing on another computer, a request leaves the pending
    // tab and enters the preparing one while both are open.
    void aStatusChangedElsewhereMovesBetweenTabs() {
        seed({boardRequest("m1", RequestStatus::pending, "c1", 1),
              boardRequest("m2", RequestStatus::pending, "c2", 2),
              boardRequest("m3", RequestStatus::preparing, "c1", 3)});
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        // The pointer stays good after the tab changes: both lists live on side by side, and the
        // hidden one has to follow changes too.
        StatusOrdersState* pending = board->statusOrderSatate();
        QCOMPARE(shownIds(pending), (QStringList{"m2", "m1"}));
        StatusOrdersState* preparing = showTab(board, RequestStatus::preparing);
        QVERIFY(preparing);
        QCOMPARE(shownIds(preparing), QStringList{"m3"});
        board->moveToStatus(RequestStatus::pending);

        // The whole record is written again with day 10, later than the day 3 of m3, so m1 enters
        // the preparing list at the top and not at its end.
        fixture_->commitOutside({set("stores/s1/requests/m1",
                                     boardRequest("m1", RequestStatus::preparing, "c1", 10).json().toMap())});
        QTRY_COMPARE(shownIds(pending), QStringList{"m2"});
        QTRY_COMPARE(shownIds(preparing), (QStringList{"m1", "m3"}));
    }

    // A status move whose date the back end stamps reaches the open board
    // live: the card in the new tab shows that date beside its label, as the
    // cards of requests stored with their dates do.
    void aLiveStatusMoveShowsItsDateOnTheCard_data() {
        // The statuses are passed as plain numbers and turned back through RequestStatus::Value in
        // the test.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("accepted") << int(RequestStatus::pending) << int(RequestStatus::preparing);
        QTest::newRow("completed") << int(RequestStatus::delivering) << int(RequestStatus::done);
        QTest::newRow("refused") << int(RequestStatus::pending) << int(RequestStatus::refused);
    }
    void aLiveStatusMoveShowsItsDateOnTheCard() {
        QFETCH(int, from);
        QFETCH(int, to);
        const RequestStatus target = RequestStatus::Value(to);
        const ProductRequest stored = boardRequest("l1", RequestStatus::Value(from), "c1", 1);
        seed({stored});
        // The board opens on the tab the request will move to. That list is empty at first, so the
        // card seen later came in live and was not loaded with its page.
        OrdersPageState* board = open("manager", "/orders?status=" + target.name());
        QVERIFY(board);
        StatusOrdersState* list = board->statusOrderSatate();
        QCOMPARE(list->status(), target);
        QVERIFY(shownIds(list).isEmpty());

        // Moved on with the flag of its date alone: the back end's clock dates it.
        const ProductRequest previous = stored.copyWith({.prod = std::make_shared<Product>(boardProduct())});
        ProductRequest moved = previous.copyWith({.status = target});
        // Completing takes the requested 2 units out of the purchase batch, 50 - 2 = 48. The
        // product with the lowered quantity has to be handed over with the moved request.
        if (target == RequestStatus::done) {
            Product reduced = boardProduct();
            reduced.purchasePrices[0].quantity = 48;
            moved = moved.copyWith({.prod = std::make_shared<Product>(reduced)});
        }
        // Together with the clock reading after the update this frames the stamp, so a date kept
        // from the seeded request, in January 2026, would not pass.
        const engine::DateTime before = engine::DateTime::now();
        // One of the three flags is true in each row, the one for the status aimed at, so no other
        // date is asked for.
        awaitTask(StoreService::updateReq(previous, moved,
                                          {.acceptDate = target == RequestStatus::preparing,
                                           .doneDate = target == RequestStatus::done,
                                           .refusedDate = target == RequestStatus::refused}));
        QTRY_COMPARE(shownIds(list), QStringList{"l1"});

        const ProductRequest shown = list->model().itemAt(0);
        const std::optional<engine::DateTime> date = target.date(shown);
        QVERIFY2(date, "the live card has no date for its status");
        QVERIFY(*date >= before && *date <= engine::DateTime::now());
        // The row is moved to the origin, since the card is painted on a surface of its own; only
        // its size is taken from the view.
        const QRect row(QPoint(), list->listView()->visualRect(list->model().index(0, 0)).size());
        TileState state;
        state.desktop = true;
        state.palette = list->listView()->palette();
        // Paints with the delegate the list itself uses and collects the texts in the order they
        // are drawn, which shows what is really on the card and not what the model holds.
        const QStringList texts = paintedTexts(row.size(), [&](QPainter& painter) {
            list->delegate().itemPainter().paint(painter, row, shown, state);
        });
        const qsizetype label = texts.indexOf(target.tr());
        QVERIFY2(label >= 0, qPrintable(texts.join(" | ")));
        // The date has to be the text drawn right after the status label. A change of the drawing
        // order in the card breaks this check even when the card looks the same.
        QCOMPARE(texts.value(label + 1), MyDateTime::formatDate(*date));
    }

    // Beside the board, a status action on the open request moves the board
    // to the new status's tab, and the open request's card stands selected;
    // a refused action leaves the tab where it was.
    void aStatusActionBesideTheBoardMovesItsTab_data() {
        // Where "tab" equals "from", the action is expected to be refused and the board to stay
        // where it is.
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("tab");
        QTest::newRow("accept") << "admin" << int(RequestStatus::pending) << "Accept"
                                << int(RequestStatus::preparing);
        QTest::newRow("refuse") << "manager" << int(RequestStatus::pending) << "Refuse"
                                << int(RequestStatus::refused);
        QTest::newRow("deliver") << "owner" << int(RequestStatus::preparing) << "Deliver"
                                 << int(RequestStatus::delivering);
        QTest::newRow("done") << "admin" << int(RequestStatus::delivering) << "Done"
                              << int(RequestStatus::done);
        QTest::newRow("refused to an employee")
            << "employee" << int(RequestStatus::pending) << "Accept" << int(RequestStatus::pending);
    }
    void aStatusActionBesideTheBoardMovesItsTab() {
        QFETCH(QString, who);
        QFETCH(int, from);
        QFETCH(QString, pressed);
        QFETCH(int, tab);
        const RequestStatus status = RequestStatus::Value(from);
        // Stored with a delivery place for all rows, so they differ only in the member, the status
        // and the button pressed.
        seed({boardRequest("a1", status, "c1", 1, true)});
        OrdersPageState* board = open(who, "/orders?status=" + status.name());
        QVERIFY(board);
        QCOMPARE(board->currentStatus(), status);
        RoutingService::router()->go("/orders/a1");
        OrderPageState* page = nullptr;
        // The page fills in steps. Its buttons are looked for once the request and the client are
        // there and no work is under way, because a busy page might not take the click.
        QTRY_VERIFY((page = window_->findChild<OrderPageState*>()) && page->isVisible() && page->req() &&
                    page->clientTile() && !page->busy());
        // The request page sits inside the board and not in its place, so both can react to the
        // same action.
        QVERIFY(board->isAncestorOf(page));
        StatusOrdersState* list = board->statusOrderSatate();
        QCOMPARE(list->orderId(), "a1");
        // The open request is drawn as selected although the list of chosen ones is empty: being
        // open and being chosen for printing are two separate states.
        QVERIFY(list->delegate().isSelected(list->model().itemAt(0)));
        QVERIFY(list->selected().isEmpty());

        PendingButton* button = nullptr;
        // Either button may be missing, and their places differ by status, so the button is found
        // by the label it shows.
        for (PendingButton* shown : {page->steps()->firstButton(), page->steps()->secondButton()})
            if (shown && shown->shownLabel() == pressed) button = shown;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!page->busy());
        QTRY_COMPARE(board->currentStatus(), RequestStatus(RequestStatus::Value(tab)));
        // With an unchanged tab the wait above passes at once, before a wrong move could happen.
        // The extra 200 ms give it time.
        if (tab == from) {
            QTest::qWait(200);
            QCOMPARE(board->currentStatus(), status);
        }
    }

    // Printing takes the current tab's chosen requests in the order chosen,
    // each with its client and product; nothing chosen and nothing open
    // prints nothing; another tab's choice is not printed; the open request
    // joins the choice and stays in it.
    void printingTakesTheChoiceInOrder() {
        seed({boardRequest("p1", RequestStatus::pending, "c1", 1),
              boardRequest("p2", RequestStatus::pending, "c2", 2),
              boardRequest("p3", RequestStatus::pending, "c1", 3),
              boardRequest("q1", RequestStatus::preparing, "c2", 4)});
        // The manager's board starts on the pending tab, so q1 belongs to a tab that is not on
        // show.
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        StatusOrdersState* pending = board->statusOrderSatate();
        QCOMPARE(shownIds(pending), (QStringList{"p3", "p2", "p1"}));
        // Nothing is chosen and no request is open, so the answer has to be an empty list and not
        // the whole tab.
        QVERIFY(awaitTask(board->printingSelection()).isEmpty());

        // Chosen with a double click, then a held press, in that order.
        QListView* view = pending->listView();
        // Row 2 is p1, the oldest. The two gestures run against the order of the list on purpose:
        // p1 is chosen before p3, which stands above it.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(pending->model().index(2, 0)).center());
        QTRY_COMPARE(pending->selected(), QStringList{"p1"});
        const QPoint first = view->visualRect(pending->model().index(0, 0)).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, first);
        // The button is still held down here, so the choice is made by the length of the press and
        // not by its release.
        QTRY_COMPARE(pending->selected(), (QStringList{"p1", "p3"}));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, first);
        // Long enough for a late single click to act. The path must not have changed, so neither
        // gesture also opened a request.
        QTest::qWait(500);
        QCOMPARE(currentPath(), "/orders");

        const QList<ProductRequest> printed = awaitTask(board->printingSelection());
        QCOMPARE(idsOf(printed), (QStringList{"p1", "p3"}));
        // The stored requests name their client and product by id, and the printing code needs the
        // objects, so both have to be filled in here.
        for (const ProductRequest& req : printed) {
            QVERIFY(req.client() && req.client()->id == req.clientId);
            QVERIFY(req.prod() && req.prod()->id == "p1");
        }

        // Another tab prints its own choice only.
        StatusOrdersState* preparing = showTab(board, RequestStatus::preparing);
        QVERIFY(preparing);
        QVERIFY(awaitTask(board->printingSelection()).isEmpty());

        // The open request joins the choice of the current tab and stays there.
        board->moveToStatus(RequestStatus::pending);
        RoutingService::router()->go("/orders/p2");
        QTRY_COMPARE(board->orderId(), "p2");
        // The open request goes to the end of the choice. Asking for the selection also changes
        // it: p2 is part of the list's own choice afterwards.
        QCOMPARE(idsOf(awaitTask(board->printingSelection())), (QStringList{"p1", "p3", "p2"}));
        QCOMPARE(pending->selected(), (QStringList{"p1", "p3", "p2"}));

        QTest::mouseClick(board->clearSelectionButton(), Qt::LeftButton);
        // Clearing takes p2 away as well, although it is still open.
        QVERIFY(pending->selected().isEmpty());
    }

    // With the request open beside the board, Ctrl+P prints from the half
    // that has the focus, press after press.
    void ctrlPPrintsFromTheFocusedHalf_data() {
        QTest::addColumn<bool>("boardFocused");
        QTest::newRow("the board") << true;
        QTest::newRow("the request") << false;
    }
    void ctrlPPrintsFromTheFocusedHalf() {
        QFETCH(bool, boardFocused);
        seed({boardRequest("k1", RequestStatus::pending, "c1", 1)});
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        RoutingService::router()->go("/orders/k1");
        OrderPageState* page = nullptr;
        QTRY_VERIFY((page = window_->findChild<OrderPageState*>()) && page->isVisible() && page->req() &&
                    page->steps() && page->steps()->firstButton());
        PrintingButton* pageButton = page->findChild<PrintingButton*>();
        // Both buttons handle the same shortcut, and the page lies inside the board, so the test
        // makes sure it holds two different ones.
        QVERIFY(pageButton && pageButton != board->printingButton());
        int boardAsked = 0;
        int pageAsked = 0;
        // Nothing to print: only who was asked counts.
        const auto counting = [](int& asked) {
            // The inner lambda is a coroutine and captures nothing, so it does not depend on the
            // lambda object, which is gone once the call has returned. The count goes up at the
            // call itself, before the task is awaited.
            return [&asked] {
                ++asked;
                return []() -> QCoro::Task<QList<ProductRequest>> { co_return {}; }();
            };
        };
        // The counters replace the real sources of requests, and the empty answer keeps the print
        // work from starting.
        board->printingButton()->callback = counting(boardAsked);
        pageButton->callback = counting(pageAsked);

        // A widget gets the application's focus only in an active window, so the window is
        // activated before the focus is set.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QWidget* focused = boardFocused ? static_cast<QWidget*>(board->statusOrderSatate()->listView())
                                        : page->steps()->firstButton();
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        for (int press = 1; press <= 2; ++press) {
            QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier);
            // The sum has to rise by one for each press. Two halves answering the same key, or
            // neither, would both fail here.
            QTRY_COMPARE(boardAsked + pageAsked, press);
            // The next press waits until both buttons are idle, because a busy one could swallow
            // it.
            QTRY_VERIFY(!board->printingButton()->button()->busy() && !pageButton->button()->busy());
        }
        QCOMPARE(boardAsked, boardFocused ? 2 : 0);
        QCOMPARE(pageAsked, boardFocused ? 0 : 2);
    }

    // Two days before its expiry a request is listed under the critical
    // stage of the filter, while its card shows it expired.
    void aRequestTwoDaysFromExpiryIsCriticalInTheFilter() {
        const engine::DateTime now = engine::DateTime::now();
        ProductRequest soon = boardRequest("x1", RequestStatus::done, "c1", 1);
        // One hour more than two days, so the time the test itself takes does not bring the
        // remaining time below 48 hours.
        soon.expirationDate = now.add(std::chrono::hours(49));
        ProductRequest later = boardRequest("x2", RequestStatus::done, "c2", 2);
        // At 20 days the second request is far from the critical stage and has to drop out of the
        // filtered list.
        later.expirationDate = now.add(std::chrono::hours(24 * 20));
        seed({soon, later});
        OrdersPageState* board = open("manager", "/orders?status=done");
        QVERIFY(board);
        StatusOrdersState* list = board->statusOrderSatate();
        QCOMPARE(shownIds(list), (QStringList{"x2", "x1"}));
        const int restarts = list->restarts();
        board->filterSubject.add(OrdersFilter{.status = ExpirationStatus::critical});
        // Waits for the restart and not just for a settled list, which the unfiltered one already
        // was.
        QTRY_VERIFY(list->restarts() > restarts && settled(list));
        QCOMPARE(shownIds(list), QStringList{"x1"});
        // The filter and the card measure the stage differently, and the test holds both results.
        // Making one follow the other would change what users find or what they see.
        QCOMPARE(list->records().card(list->model().itemAt(0)).stage, ExpirationStatus::expired);
    }

    // Printed from the board, the chosen requests' certificate carries the
    // store's logo, which the status list loaded.
    void printingFromTheBoardCarriesTheStoreLogo() {
        // The red picture is 40 by 30, a size by which it is recognised in the finished document.
        ImageServer pictures(solidPng({40, 30}, Qt::red));
        // The store has to be open before the logo is written, since the wait below listens to the
        // store of the signed-in member.
        QVERIFY(fixture_->enter("manager", "s1"));
        fixture_->commitOutside({update("stores/s1", {{"logo", pictures.url("/picture.png")}})});
        QVERIFY(QTest::qWaitFor([] {
            // The value is an optional inside an optional: no value yet, or no store. value_or
            // folds both into an empty one.
            const auto store = StoreService::store().value().value_or(std::nullopt);
            return store && store->logo;
        }));
        // Runs on each way out, a failed check included, so later tests do not meet a store with a
        // logo whose server has gone. It is declared after the server and so runs before the
        // server stops.
        const auto noLogo = qScopeGuard([&] {
            fixture_->commitOutside({update("stores/s1", {{"logo", QVariant::fromValue(nullptr)}})});
        });
        seed({boardRequest("g1", RequestStatus::pending, "c1", 1),
              boardRequest("g2", RequestStatus::pending, "c2", 2)});
        // The printing service lives as long as the process and may hold a logo already. Emptied
        // here, it can only be filled again by what happens from now on.
        PrintingService::instance().storeLogo.reset();
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        QTRY_VERIFY(PrintingService::instance().storeLogo.value().has_value());
        StatusOrdersState* list = board->statusOrderSatate();
        QCOMPARE(shownIds(list), (QStringList{"g2", "g1"}));
        // Row 1 is g1 and row 0 is g2, so the choice is g1 then g2, the order expected in the
        // address further down.
        list->toggleSelected(list->model().itemAt(1));
        list->toggleSelected(list->model().itemAt(0));

        awaitTask(board->printingButton()->onItemSelected(PrintingButton::kInspectionCertificate));
        QTRY_COMPARE(RoutingService::currentPage(), PageName(PageName::certPdfPreview));
        // Read fully decoded, because the comma between the ids may be written in escaped form in
        // the address.
        QCOMPARE(QUrlQuery(RoutingService::router()->currentLocation())
                     .queryItemValue("reqIDs", QUrl::FullyDecoded),
                 "g1,g2");
        PdfPreviewPage* preview = nullptr;
        QTRY_VERIFY((preview = window_->findChild<PdfPreviewPage*>()));
        // Making the document includes loading the logo, so it gets 20 seconds where the other
        // waits have 10 or fewer.
        QTRY_VERIFY_WITH_TIMEOUT(!preview->loading() && preview->bytes(), 20000);
        const PopplerFile file(*preview->bytes());
        // Goes through the rows of the list, so both requests have to appear in the text by the
        // code they show.
        for (const ProductRequest& req : list->model().items())
            QVERIFY(file.text().contains(req.displayCode()));
        QVERIFY(file.pictures().contains(QSize(40, 30)));
    }

    // A click opens the request beside the board once no second click came.
    void aClickOpensTheRequest() {
        seed({boardRequest("o1", RequestStatus::pending, "c1", 1)});
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        StatusOrdersState* list = board->statusOrderSatate();
        QListView* view = list->listView();
        // The click lies in the middle of the one row, in viewport coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(list->model().index(0, 0)).center());
        // The path changes with a delay, since the list first waits to see whether a second click
        // follows. A check right after the click would come too soon.
        QTRY_COMPARE(currentPath(), "/orders/o1");
        // A single click opens and does not choose, so nothing is marked for printing.
        QVERIFY(list->selected().isEmpty());
    }

    // A tab without requests says so once it has loaded; a short last page
    // says it is the last.
    void theListSaysWhenItIsEmptyOrAtItsEnd() {
        seed({boardRequest("e1", RequestStatus::pending, "c1", 1)});
        OrdersPageState* board = open("manager");
        QVERIFY(board);
        StatusOrdersState* pending = board->statusOrderSatate();
        // One request does not fill a page, so the list is at its end after the first load and the
        // message appears without scrolling.
        QTRY_VERIFY(pending->endMessage()->isVisible());
        QVERIFY(!pending->emptyMessage()->isVisible());
        // In the quiet grey of every list's end, under the last card, not in the text colour.
        const QColor grey = pending->palette().color(QPalette::Disabled, QPalette::WindowText);
        const QColor ink = inkOf(pending->endMessage()->textLabel());
        // Lightness runs from 0 to 255. A difference of up to 24 allows for thin strokes that do
        // not reach the full colour.
        QVERIFY2(std::abs(ink.lightness() - grey.lightness()) <= 24,
                 qPrintable(ink.name() + " for " + grey.name()));
        QCOMPARE(pending->endMessage()->textLabel()->font().weight(),
                 pending->emptyMessage()->textLabel()->font().weight());
        // Nothing refused was seeded, so this tab settles with no rows.
        StatusOrdersState* refused = showTab(board, RequestStatus::refused);
        QVERIFY(refused);
        QTRY_VERIFY(refused->emptyMessage()->isVisible());
        QCOMPARE(refused->emptyMessage()->textLabel()->text(), "You have no requests");
        // An empty list has no last card to stand under, so it shows one message and not both.
        QVERIFY(!refused->endMessage()->isVisible());
        // A ring left turning would tell the user that requests may still come.
        QVERIFY(!refused->progressRing()->isVisible());
    }
};

// Runs the slots in the order they are declared, with initTestCase before them and cleanupTestCase
// after them.
QTEST_MAIN(OrdersPageTest)
#include "tst_orders_page.moc"
