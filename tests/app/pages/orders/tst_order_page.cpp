/*
 * Drives the request page through the app's own router against a temporary back end and checks
 * both what the page shows and what ends up stored. One back-end fixture lives for the whole run,
 * while windows, routing, roles, theme and language are put back after each test. Every test
 * starts from a stored pending request, which many replace before opening the page through open or
 * openLoaded. Documents are then changed beside the page, its buttons are pressed or its actions
 * called, and the test polls until the page or the stored documents settle. Expected amounts come
 * from the builders below: 7 units at 3000, and purchase lots of 5 and 10.
 */
#include <ZXing/ReadBarcode.h>

#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "extensions/calendar_duration.h"
#include "extensions/my_string.h"
#include "pages/documents/cert_pdf_preview_page.h"
#include "pages/documents/invoice_pdf_preview_page.h"
#include "pages/home/clients/client_list_tile.h"
#include "pages/orders/order_app_bar.h"
#include "pages/orders/order_link_panel.h"
#include "pages/orders/order_missing_view.h"
#include "pages/orders/order_page.h"
#include "pages/orders/order_status_steps.h"
#include "pages/orders/order_total_header.h"
#include "printing/printer_icon_button.h"
#include "printing/printing_button.h"
#include "printing/printing_service.h"
#include "services/database/document_reference.h"
#include "services/resp.h"
#include "shared/icon_text_button.h"
#include "shared/pending_button.h"
#include "shared/product_list_tile.h"
#include "shared/progress_ring.h"
#include "shared/qr_code_view.h"
#include "shared/share_dialog.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/image_server.h"
#include "tests/support/language_switch.h"
#include "tests/support/poppler_tools.h"
#include "tests/support/stream_recorder.h"
#include "utils/assets.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// These paths must agree with the ids set in the builders below (s1, r1, p1, c1). The seed helper
// writes to the paths and the page finds the product and client through the ids in the request, so
// changing one side alone leaves the page without its records.
const QString kRequestPath = QStringLiteral("stores/s1/requests/r1");
const QString kProductPath = QStringLiteral("stores/s1/products/p1");
const QString kClientPath = QStringLiteral("stores/s1/clients/c1");
// Kept as calendar months and not as a count of days, which is why a request made on 10 January
// expires on 10 July in the builder below. The renewal test adds six months the same way.
const auto kHalfYear = CalendarDuration::of(0, 6, 0);

// Makes one purchase lot for each quantity, in the order given, each 100 dearer than the one
// before: {5, 10} gives 5 at 2000 and 10 at 2100. The order matters because taking stock looks
// through the lots from the first. An empty list gives a product without lots, which cannot be
// renewed.
QList<Price> lotsOf(const QList<int>& quantities) {
    QList<Price> lots;
    for (int i = 0; i < quantities.size(); ++i)
        lots << Price{.value = 2000 + 100 * i, .quantity = qlonglong(quantities[i])};
    return lots;
}

// Lasting half a year.
Product extinguisher(const QList<int>& lots = {5, 10}) {
    // The single sale price of 3000 for 1 is the same as the one stored in the request, so the
    // totals agree whether they come from the product or from the request. The lots are the part
    // the tests vary.
    return Product{.id = "p1",
                   .name = "ABC 6 kg",
                   .storeId = "s1",
                   .currency = "DZD",
                   .prices = {Price{.value = 3000, .quantity = 1}},
                   .purchasePrices = lotsOf(lots),
                   .expirationDuration = kHalfYear};
}

// The name and phone number repeat those written into the request, so the client's record and the
// request describe the same person.
Client nadia() {
    return Client{.id = "c1",
                  .storeID = "s1",
                  .firstName = "Nadia",
                  .lastName = "Kaci",
                  .phoneNumber = "+213770123456",
                  .fireExtinguisherCapacity = 6};
}

// The request of 7 of the product for the client, as stored.
ProductRequest request(RequestStatus status, bool deliveryPlace = false) {
    // Builds the request a back end would hold at the given status, with the dates that belong to
    // that status. Tests that start halfway, such as at delivering, depend on the earlier dates
    // being there, since they check that a later action leaves them alone.
    ProductRequest made;
    made.id = "r1";
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = "c1";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    made.status = status;
    made.price = Price{.value = 3000, .quantity = 1};
    // Equals the first lot of the default product, 5 at 2000, although that lot is too small for
    // the quantity ordered. The Done tests expect the stock to come from the lot that can hold it,
    // not from this stored one.
    made.purchasePrice = Price{.value = 2000, .quantity = 5};
    // Seven lies between the default lots of 5 and 10, so the first lot is too small and the
    // second is enough. A quantity of 5 or less would no longer tell the two rules for choosing a
    // lot apart.
    made.setQuantity(7);
    made.createdAt = engine::DateTime::utc(2026, 1, 10);
    made.expirationDate = engine::DateTime::utc(2026, 7, 10);
    // Preparing, delivering and done requests have all been accepted, so they carry the date. A
    // refused one is built as if turned down while pending and has none.
    if (status != RequestStatus::pending && status != RequestStatus::refused)
        made.acceptDate = engine::DateTime::utc(2026, 1, 11);
    if (status == RequestStatus::done) {
        made.doneDate = engine::DateTime::utc(2026, 1, 12);
        // One message already sent, so that renewing a finished request has something to clear:
        // the renewal test expects the copy to have an empty message record.
        made.sms.sms = {{engine::DateTime::utc(2026, 6, 1), SIMProvider::mobilis}};
    }
    if (status == RequestStatus::refused) made.refusedDate = engine::DateTime::utc(2026, 1, 11);
    // The place decides which way a preparing request goes on. Without one the steps offer Done,
    // with one they offer Deliver, so tests pass true when they need the delivery route.
    if (deliveryPlace) made.location = Address{.geopoint = {35.69, -0.63}, .place_id = 3};
    return made;
}

// Reads the lots from a stored document. A document without purchasePrices, or the empty map that
// stands for a missing document, gives an empty list and no failure. Quantities are compared as
// doubles, whatever number type the back end returns.
QList<double> lotQuantities(const QVariantMap& product) {
    QList<double> quantities;
    for (const QVariant& lot : product.value("purchasePrices").toList())
        quantities << lot.toMap().value("quantity").toDouble();
    return quantities;
}

// The same list taken from the product the page holds, so one expected value such as {5, 3} can be
// checked against both the stored document and the page.
QList<double> lotQuantities(const Product& product) {
    QList<double> quantities;
    for (const Price& lot : product.purchasePrices) quantities << lot.quantity.toDouble();
    return quantities;
}

// The texts of the QR codes in the widget as drawn; light codes on dark
// are read once inverted, as phone cameras read them.
QStringList qrCodesIn(QWidget* widget, bool lightOnDark) {
    // Grayscale8 holds one byte for each pixel, which is the layout the reader's Lum format
    // expects. The image has to outlive the view made from it, because the view points into its
    // pixels and does not copy them.
    QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    if (lightOnDark) drawn.invertPixels();
    // The row length is passed on its own because QImage pads each row to a multiple of four
    // bytes: a picture 301 pixels wide has rows of 304 bytes. Without it the reader would take the
    // rows as packed and see a slanted picture.
    const ZXing::ImageView view(drawn.constBits(), drawn.width(), drawn.height(), ZXing::ImageFormat::Lum,
                                int(drawn.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode)))
        texts << QString::fromStdString(result.text());
    return texts;
}

}  // namespace

// The request page in the app's router on a whole temporary back end, with
// a member of every role of "Feu Stop" ("s1"), which holds the client c1,
// the product p1 with purchase lots of 5 and 10 and the request r1 of 7.
class OrderPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Declared before the windows, so that if the object is destroyed with all of them alive the
    // windows go first and their pages never outlast the back end. The explicit clean-up keeps the
    // same order.
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    // Holds the second page of the two-computer test. It is a window of its own so that each
    // page's messages can be told apart.
    std::unique_ptr<QWidget> otherWindow_;
    std::unique_ptr<ImageServer> pictures_;

    // Writes product, client and request in one batch, so a page that is already following them
    // never sees a request whose records are still to come. The documents are set whole, so
    // seeding again in a test replaces what init stored.
    void seed(const ProductRequest& req, const Product& product = extinguisher()) {
        ProductRequest stored = req;
        fixture_->commitOutside({set(kProductPath, product.json().toMap()),
                                 set(kClientPath, nadia().json().toMap()),
                                 set(kRequestPath, stored.json().toMap())});
    }
    void changeOutside(const engine::db::Batch& batch) { fixture_->commitOutside(batch); }
    // A missing document comes back as an empty map, and its status as an empty string. Tests that
    // must tell a missing document from an empty one ask the fixture's storedDocument directly.
    QVariantMap stored(const QString& path) { return fixture_->storedDocument(path).value_or(QVariantMap()); }
    QString storedStatus() { return stored(kRequestPath).value("status").toString(); }

    // The request page at /orders/r1 (with the query) for the member, once it
    // is on screen; the route's extra as the request card hands it over.
    OrderPageState* open(const QString& who, const QString& query = {}, const QVariant& extra = {},
                         int width = 1400) {
        // Failure is passed back as null, here and at each wait below, because the QtTest macros
        // would return from this helper without a value. Callers must check the pointer before
        // using it.
        if (!fixture_->enter(who, "s1")) return nullptr;
        window_ = showAppRouter(window_, "/orders", width);
        new ToastHost(window_.get());
        // The orders list has to be the current page before the router is sent on. It is also the
        // place the close and delete tests expect to come back to.
        if (!QTest::qWaitFor([] { return RoutingService::currentPage() == PageName::orders; }, 5000))
            return nullptr;
        // The query is appended as it stands, so it has to bring its own question mark, as in
        // "?store=s2".
        RoutingService::router()->go("/orders/r1" + query, extra);
        // The one on screen: a narrow window's router may hold another for its transition.
        OrderPageState* page = nullptr;
        const auto shown = [&] {
            for (OrderPageState* found : window_->findChildren<OrderPageState*>())
                if (found->isVisible()) page = found;
            return page != nullptr;
        };
        return QTest::qWaitFor(shown, 5000) ? page : nullptr;
    }
    // The page once its request, client and product are all shown.
    OrderPageState* openLoaded(const QString& who, int width = 1400) {
        // Waits for both tiles, so this cannot be used where the product or client has been
        // deleted: the wait would run out and give null. Such tests call open and choose their own
        // condition.
        OrderPageState* page = open(who, {}, {}, width);
        if (!page || !QTest::qWaitFor([&] { return loaded(page); }, 5000)) return nullptr;
        return page;
    }
    // A build must have happened and no action may be running. Otherwise a test could press a
    // button that is about to be rebuilt, or count builds from a moving start.
    static bool loaded(OrderPageState* page) {
        return page->req() && page->clientTile() && page->productTile() && page->buildCount() > 0 &&
               !page->busy();
    }
    // A second page of the same request, as another computer shows it.
    OrderPageState* openBeside() {
        // Builds by hand the route data the router would have supplied, since the router shows a
        // single location at a time. The page key differs from the first page's, and no extra is
        // given, so this page has to load everything itself.
        RouterState state;
        state.name = "order";
        state.uri = QUrl("/orders/r1");
        state.pathParameters.insert("orderId", "r1");
        state.pageKey = "/orders/r1-beside";
        otherWindow_ = std::make_unique<QWidget>();
        auto* page = new OrderPage(state, state.pageKey, otherWindow_.get());
        // Each window gets its own toast host. The two-computer test depends on this to find out
        // which of the pages was told that the request had moved on.
        new ToastHost(otherWindow_.get());
        otherWindow_->resize(700, 900);
        otherWindow_->show();
        return QTest::qWaitFor([&] { return loaded(page); }, 5000) ? page : nullptr;
    }
    void setRole(const QString& who, const QString& role) {
        // The role is kept twice, under the store's employees and under the user's stores, and
        // both are changed in one batch so that they never disagree. The dotted names reach a
        // single entry of each map and leave the other members and stores as they are.
        const QString uid = fixture_->uids.value(who);
        changeOutside({update("stores/s1", {{"employees." + uid, role}}),
                       update("users/" + uid, {{"stores.s1", role}})});
        // Waits until the app's own store stream shows the new role, so that the next action runs
        // under it. A failed check here leaves this helper alone and marks the test as failed, but
        // the calling test goes on.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto store = StoreService::store().value().value_or(std::nullopt);
                const auto member = store ? store->employees.find(uid) : Store::Roles::const_iterator();
                // The store is tested first because without one the iterator is a default one,
                // which must not be compared with the end of a map.
                return store && member != store->employees.end() && member->second.name() == role;
            },
            5000));
    }
    // True when a card with this title is shown and is of the error kind. A missing card and a
    // card of another kind both give false, so this can be polled while the message is still on
    // its way.
    static bool errorSaid(QWidget* window, const QString& text) {
        ToastCard* card = toastTitled(window, text);
        return card && card->look().kind == ToastificationType::error;
    }

private slots:
    void initTestCase() {
        // Made once for the run and shared by all tests, so whatever a test changes in the back
        // end stays until it is seeded again, reset in cleanup or undone by the test itself.
        fixture_ = std::make_unique<StaffPageFixture>();
        // The documents the print button opens draw the fonts the build copies.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        language_.use("en");
        // Serves a plain red picture of 40 by 30 pixels. The printing test looks for a picture of
        // exactly this size in the finished document, so the size here and the one compared there
        // have to change together.
        pictures_ = std::make_unique<ImageServer>(solidPng({40, 30}, Qt::red));
    }
    void cleanupTestCase() {
        // Windows go before the routing and the back end, since the pages in them use both.
        window_.reset();
        otherWindow_.reset();
        RoutingService::reset();
        fixture_.reset();
    }
    void init() {
        // Puts all three documents back to the default before each test, so a test that erased or
        // changed them leaves nothing for the next. Tests about a pending request can open the
        // page straight away.
        seed(request(RequestStatus::pending));
        fixture_->ui.banners.clear();
    }
    void cleanup() {
        // Also runs after a failed test, so the theme, language and roles are restored here and
        // not at the end of the tests that change them. Messages are dismissed while the windows
        // showing them still exist.
        CustomBanner::dismissAll();
        otherWindow_.reset();
        window_.reset();
        RoutingService::reset();
        fixture_->resetStaff();
        Resp::isDark().add(false);
        language_.use("en");
    }

    // ---- Opening ---------------------------------------------------------

    // Handed over by the request card, the request shows at once and the
    // live one takes over; a bare link waits for the live value, and says
    // the request does not exist until one is stored.
    void opensWithWhatTheRouteBrings_data() {
        QTest::addColumn<bool>("handed");
        QTest::newRow("from a request card") << true;
        QTest::newRow("from a bare link") << false;
    }
    void opensWithWhatTheRouteBrings() {
        QFETCH(bool, handed);
        // Stored as preparing: the card still showed it pending.
        ProductRequest card =
            request(RequestStatus::pending)
                .copyWith({.client = nadia(), .prod = std::make_shared<Product>(extinguisher())});
        if (handed)
            seed(request(RequestStatus::preparing));
        else
            changeOutside({erase(kRequestPath)});
        // These are the three keys the page reads from the route. The card's request says pending
        // while the stored one says preparing, and that difference lets the test tell the handed
        // value from the live one.
        QVariantMap extra{{"req", QVariant::fromValue(card)},
                          {"prod", QVariant::fromValue(extinguisher())},
                          {"client", QVariant::fromValue(nadia())}};
        // The bare link passes a string where the page expects a map, so this row also covers an
        // extra of the wrong type: the page has to treat it like no extra at all.
        OrderPageState* page = open("manager", {}, handed ? QVariant(extra) : QVariant("not a map"));
        QVERIFY(page);
        if (handed) {
            // Everything the card knew, on the first build.
            QTRY_VERIFY(page->buildCount() > 0);
            QVERIFY(page->reqReady().isCompleted());
            // Pending is what the card said, while the back end already holds preparing. Getting
            // pending here shows that the page did not wait for the live value before becoming
            // ready.
            QCOMPARE(awaitTask(page->reqReady().future()).status, RequestStatus(RequestStatus::pending));
        } else {
            QTRY_VERIFY(page->missingView()->isVisible());
            QVERIFY(!page->req());
            QVERIFY(!page->progressRing()->isVisible());
            QVERIFY(!page->appBar()->isVisible());
            QCOMPARE(page->missingView()->message()->text(), QString("This request does not exist"));
            seed(request(RequestStatus::preparing));
        }
        // Both rows meet here: the live value replaces the card's in one and arrives for the first
        // time in the other. The page has no request for a while in the bare row, so the
        // comparison falls back to an empty name while polling.
        QTRY_COMPARE(page->req() ? page->req()->status.name() : QString(), QString("preparing"));
        QTRY_VERIFY(page->clientTile() && page->productTile());
        QVERIFY(!page->progressRing()->isVisible() && !page->missingView()->isVisible());
        QCOMPARE(page->clientTile()->client().id, QString("c1"));
        QCOMPARE(page->productTile()->product().id, QString("p1"));
        QCOMPARE(page->stepIndex(), 1);
        // Compared first with the request's own formatting and then with fixed text. The fixed
        // text, 7 times 3000 or 21,000, would catch a mistake in the formatting that the page and
        // the request share.
        QCOMPARE(page->appBar()->totalLabel()->text(), ProductRequest(*page->req()).formatedTotal());
        // The amount to charge, in full.
        QCOMPARE(page->appBar()->totalLabel()->text(), QString("din21,000.00"));
        QCOMPARE(page->linkPanel()->codeLabel()->text(), page->req()->displayCode());
    }

    // A link made for another store follows nothing live: the request it
    // was handed stays as it was, and without one the page says there is no
    // such request here.
    void aLinkOfAnotherStoreFollowsNothing_data() {
        QTest::addColumn<bool>("handed");
        QTest::newRow("with the request") << true;
        QTest::newRow("bare") << false;
    }
    void aLinkOfAnotherStoreFollowsNothing() {
        QFETCH(bool, handed);
        const ProductRequest card = request(RequestStatus::pending);
        const QVariant extra =
            handed ? QVariant(QVariantMap{{"req", QVariant::fromValue(card)}}) : QVariant();
        // The member belongs to s1 and the link names s2. The request r1 does exist in s1, so the
        // page must go by the store in the link and not pick up the request of the same id from
        // the member's store.
        OrderPageState* page = open("manager", "?store=s2", extra);
        QVERIFY(page);
        changeOutside({update(kRequestPath, {{"status", "preparing"}})});
        // There is no event to wait for when nothing should happen, so a fixed time is given for
        // the change to arrive if the page were following it after all.
        QTest::qWait(300);
        QCOMPARE(page->req().has_value(), handed);
        QVERIFY(!page->progressRing()->isVisible());
        QCOMPARE(page->missingView()->isVisible(), !handed);
        if (handed) QCOMPARE(page->req()->status, RequestStatus(RequestStatus::pending));
    }

    // A link to no request of the store (a wrong id, or one deleted before it
    // was opened) says so after the read, and its close button leaves.
    void aLinkToNoRequestSaysSoAndCloses() {
        changeOutside({erase(kRequestPath)});
        OrderPageState* page = open("manager");
        QVERIFY(page);
        QTRY_VERIFY(page->missingView()->isVisible());
        QVERIFY(!page->progressRing()->isVisible());
        QVERIFY(page->missingView()->closeButton()->isVisible());
        QTest::mouseClick(page->missingView()->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(currentPath(), QString("/orders"));

        // A request deleted while shown keeps its last state.
        seed(request(RequestStatus::pending));
        page = openLoaded("manager");
        QVERIFY(page);
        changeOutside({erase(kRequestPath)});
        // The stream's value is an optional inside an optional: the outer one is filled once
        // something has been received, the inner one is empty when the document is gone. Both must
        // be checked, or the test would take "nothing received yet" for the deletion.
        const auto erasureSeen = [page] {
            const auto last = page->value<std::optional<ProductRequest>>("req");
            return last && !*last;
        };
        QTRY_VERIFY(erasureSeen());
        // Checked after the deletion is known to have reached the page. Earlier, the page would
        // look unchanged simply because it had not heard of it.
        QVERIFY(!page->missingView()->isVisible());
        QVERIFY(page->req() && page->stepsCard()->isVisible());
    }

    // The board opens another request where one is open: the page shows it
    // afresh, its code closed, and follows it live, whether the router makes
    // a new page or hands the open one the new route.
    void anotherRequestTakesThePagesPlace_data() {
        QTest::addColumn<bool>("sameWidget");
        QTest::newRow("a new page") << false;
        QTest::newRow("new route data") << true;
    }
    void anotherRequestTakesThePagesPlace() {
        QFETCH(bool, sameWidget);
        ProductRequest other = request(RequestStatus::preparing);
        other.id = "r2";
        changeOutside({set(other.path(), other.json().toMap())});
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        // The code is opened and the page scrolled so that there is old state to lose. A page that
        // kept its widget but did not reset itself would still show both for the second request.
        page->qrSiwtch();
        QVERIFY(page->qrExpanded());
        page->scrollArea()->verticalScrollBar()->setValue(20);

        const QVariantMap extra{{"req", QVariant::fromValue(other)}};
        if (sameWidget) {
            RouterState state;
            state.name = "order";
            state.uri = QUrl("/orders/r2");
            state.pathParameters.insert("orderId", "r2");
            state.extra = extra;
            // Hands the open page its new route directly, as the router does when it keeps a
            // widget. The page has to drop the first request's streams and view state here,
            // because no constructor runs for the second one.
            static_cast<OrderPage*>(page)->didUpdateRouterState(state);
        } else {
            RoutingService::router()->go("/orders/r2", extra);
        }
        OrderPageState* shown = nullptr;
        // The page is looked up again on each poll, since in one row the router replaces it. From
        // here on the old pointer is compared but not followed, as the first page may be gone.
        QTRY_VERIFY((shown = window_->findChild<OrderPageState*>()) && shown->isVisible() && shown->req() &&
                    shown->req()->id == "r2");
        QCOMPARE(shown == page, sameWidget);
        QVERIFY(!shown->qrExpanded());
        QCOMPARE(shown->scrollArea()->verticalScrollBar()->value(), 0);
        QTRY_VERIFY(loaded(shown));
        QCOMPARE(shown->linkPanel()->codeLabel()->text(), other.displayCode());
        // The printing button carries the id of the request it prints as its object name, so this
        // shows that it was moved to r2 together with the rest of the page.
        QCOMPARE(shown->appBar()->printingButton()->objectName(), QString("r2"));
        changeOutside({update(other.path(), {{"status", "refused"}})});
        QTRY_COMPARE(shown->req()->status.name(), QString("refused"));
        // The first request's changes no longer reach it.
        changeOutside({update(kRequestPath, {{"status", "preparing"}})});
        // Gives a subscription left over from r1 time to deliver. If one were still active, its
        // value would put r1 back in the page.
        QTest::qWait(200);
        QCOMPARE(shown->req()->id, QString("r2"));
    }

    // A product left without sale prices: the request keeps the price it was
    // stored with, in both of the page's totals.
    void aProductWithoutPricesShowsTheStoredTotal() {
        Product unpriced = extinguisher();
        unpriced.prices.clear();
        seed(request(RequestStatus::pending), unpriced);
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        QCOMPARE(page->appBar()->totalLabel()->text(), QString("din21,000.00"));
        QCOMPARE(page->totalHeader()->totalLabel()->text(), QString("din21,000.00"));
    }

    // ---- The app bar -------------------------------------------------------

    void theActionsFollowTheStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        // The names follow the order of the list in the test body, not the order on screen,
        // because the visible ones are joined in that order. Statuses are passed as int and turned
        // back into the enum there.
        QTest::newRow("pending") << int(RequestStatus::pending) << 1400 << "print delete edit";
        QTest::newRow("preparing") << int(RequestStatus::preparing) << 1400 << "print";
        QTest::newRow("delivering") << int(RequestStatus::delivering) << 500 << "print";
        QTest::newRow("done, desktop") << int(RequestStatus::done) << 1400 << "renew-labelled print";
        QTest::newRow("done, narrow") << int(RequestStatus::done) << 500 << "renew print";
        // At 900 pixels the renew action is still the icon. The labelled form is expected at 1400.
        QTest::newRow("refused") << int(RequestStatus::refused) << 900 << "renew print";
    }
    void theActionsFollowTheStatus() {
        QFETCH(int, status);
        QFETCH(int, width);
        QFETCH(QString, shown);
        const RequestStatus value = RequestStatus::Value(status);
        seed(request(value, value == RequestStatus::delivering));
        OrderPageState* page = openLoaded("employee", width);
        QVERIFY(page);
        OrderAppBar* bar = page->appBar();
        const QList<QPair<QString, QWidget*>> actions{{"renew-labelled", bar->renewTextButton()},
                                                      {"renew", bar->renewIconButton()},
                                                      {"print", bar->printingButton()},
                                                      {"delete", bar->deleteButton()},
                                                      {"edit", bar->editButton()}};
        QStringList visible;
        // Visibility is asked relative to the bar, so the result tells which actions the bar
        // offers and does not depend on whether its parents are on screen.
        for (const auto& [name, button] : actions)
            if (button->isVisibleTo(bar)) visible << name;
        QCOMPARE(visible.join(' '), shown);
        QCOMPARE(bar->printingButton()->objectName(), QString("r1"));
    }

    // A pending request is edited in the request editor, and deleted after
    // a "Yes", which closes its page; the way out returns the request.
    void thePendingRequestsActionsAndTheWayOut_data() {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("stored");
        // The editor's path has two ids, the order's and the request's, and for an existing
        // request both are r1. A renewal uses "new" for both.
        QTest::newRow("edit") << "edit"
                              << "/orders/r1/r1" << true;
        QTest::newRow("delete") << "delete"
                                << "/orders" << false;
        QTest::newRow("close") << "close"
                               << "/orders" << true;
    }
    void thePendingRequestsActionsAndTheWayOut() {
        QFETCH(QString, pressed);
        QFETCH(QString, location);
        QFETCH(bool, stored);
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        OrderAppBar* bar = page->appBar();
        if (pressed == "edit") QTest::mouseClick(bar->editButton(), Qt::LeftButton);
        if (pressed == "close") QTest::mouseClick(bar->leadingButton(), Qt::LeftButton);
        if (pressed == "delete") {
            QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
            const QString question =
                QString("Do you want to delete the request %1?").arg(page->req()->displayCode());
            ToastCard* card = nullptr;
            QTRY_VERIFY((card = toastTitled(window_.get(), question)));
            // In this question the card's close button is the one that confirms: pressing it
            // deletes the request, as the delete row expects.
            QTest::mouseClick(card->closeButton(), Qt::LeftButton);
        }
        QTRY_COMPARE(currentPath(), location);
        // Asks the fixture directly because the test's own bool named stored hides the helper of
        // that name. For edit and close this guards against a deletion that should not happen, and
        // for delete it waits for the document to go.
        QTRY_COMPARE(fixture_->storedDocument(kRequestPath).has_value(), stored);
        if (pressed == "edit")
            QCOMPARE(
                RoutingService::currentRoute()->state.extra.toMap().value("req").value<ProductRequest>().id,
                QString("r1"));
    }

    // The first 54 pixels fold the bar and raise the total's own bar.
    void scrollingFoldsTheAppBar() {
        seed(request(RequestStatus::pending));
        OrderPageState* page = openLoaded("manager", 500);
        QVERIFY(page);
        // Made low enough for the content to overflow. The fold follows the scroll position, so
        // without enough range to pass the fold distance the bar could never close fully, and the
        // check below waits for that range.
        window_->resize(500, 330);
        QScrollBar* scroll = page->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() >= OrderPageState::kFoldDistance + 10);
        QCOMPARE(page->appBar()->height(), 110);
        QCOMPARE(page->totalHeader()->height(), 0);
        const int stepsMade = page->steps()->buildCount();

        scroll->setValue(27);
        // The bar loses one pixel for each pixel scrolled: 110 less 27 is 83. That is half of the
        // way down to 56, and the title is still hidden there.
        QTRY_COMPARE(page->appBar()->height(), 83);
        QVERIFY(!page->appBar()->titleShown());
        scroll->setValue(OrderPageState::kFoldDistance + 10);
        // The scroll stands 10 pixels beyond the fold distance, so this also shows that the shrink
        // value stops at 1 and the bar at 56 instead of getting smaller with further scrolling.
        QTRY_COMPARE(page->scrollShrink().value(), 1.0);
        QCOMPARE(page->appBar()->height(), 56);
        QCOMPARE(page->totalHeader()->height(), 56);
        QCOMPARE(page->totalHeader()->elevation(), 5.0);
        QVERIFY(page->appBar()->titleShown());
        // The title is switched on at once but fades in, so its opacity has to be polled, while
        // the flag before it can be checked directly.
        QTRY_COMPARE(page->appBar()->titleOpacity(), 1.0);
        QCOMPARE(page->appBar()->title()->text(), QString("Order Summary"));
        QCOMPARE(page->totalHeader()->totalLabel()->text(), ProductRequest(*page->req()).formatedTotal());

        scroll->setValue(0);
        QTRY_COMPARE(page->totalHeader()->height(), 0);
        QCOMPARE(page->appBar()->height(), 110);
        QVERIFY(!page->appBar()->titleShown());
        QTRY_COMPARE(page->appBar()->titleOpacity(), 0.0);
        // Folding leaves the steps as they were made.
        QCOMPARE(page->steps()->buildCount(), stepsMade);
    }

    // ---- Status actions ------------------------------------------------------

    // Done takes the quantity off the first lot holding it, else off the
    // first lot; a second press finds the request moved on and takes nothing.
    void doneTakesStockOnce_data() {
        QTest::addColumn<QList<int>>("lots");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QList<double>>("lotsAfter");
        QTest::addColumn<double>("stockAfter");
        // Seven does not fit in the lot of 5, so it comes off the lot of 10 and leaves 3. The
        // stored quantity is the sum of the lots afterwards, 5 and 3, which is 8.
        QTest::newRow("the second lot holds it") << QList<int>{5, 10} << 1 << QList<double>{5, 3} << 8.0;
        // Neither 5 nor 6 covers 7, and the quantity is not split between lots. The first lot
        // takes all of it and goes to -2, so the sum is -2 and 6, or 4. Negative lots are an
        // accepted result here.
        QTest::newRow("no lot holds it") << QList<int>{5, 6} << 1 << QList<double>{-2, 6} << 4.0;
        // The numbers match the single press. Taking 7 a second time from {5, 3} would find no lot
        // large enough and leave {-2, 3} with a stock of 1.
        QTest::newRow("pressed twice") << QList<int>{5, 10} << 2 << QList<double>{5, 3} << 8.0;
    }
    void doneTakesStockOnce() {
        QFETCH(QList<int>, lots);
        QFETCH(int, presses);
        QFETCH(QList<double>, lotsAfter);
        QFETCH(double, stockAfter);
        seed(request(RequestStatus::preparing), extinguisher(lots));
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        // Counts completed moves. The second press must not add to it, so the count tells a
        // refused press from one that wrote the same values again.
        QSignalSpy moved(page, &OrderPageState::statusMoved);

        PendingButton* done = page->steps()->firstButton();
        QCOMPARE(done->shownLabel(), QString("Done"));
        QTest::mouseClick(done, Qt::LeftButton);
        // Checked before any event is processed: the page must be marked busy inside the click
        // itself, or a quick second click could start another write.
        QVERIFY(page->busy());
        // The buttons wait with it.
        QTRY_VERIFY(page->steps()->busy() && done->waiting());
        QTRY_VERIFY(!page->busy());
        QCOMPARE(moved.size(), 1);
        QCOMPARE(storedStatus(), QString("done"));
        QVERIFY(stored(kRequestPath).value("doneDate").canConvert<engine::Timestamp>());
        if (presses == 2) {
            // As a press on steps not yet showing the finished request.
            page->doneFun();
            QTRY_VERIFY(errorSaid(window_.get(), "This request has already moved on"));
            QTRY_VERIFY(!page->busy());
            QCOMPARE(moved.size(), 1);
        }
        const QVariantMap product = stored(kProductPath);
        QCOMPARE(lotQuantities(product), lotsAfter);
        QCOMPARE(product.value("quantity").toDouble(), stockAfter);
        // The page follows the product as written.
        QTRY_COMPARE(lotQuantities(*page->prod()), lotsAfter);
        QTRY_COMPARE(page->req()->status, RequestStatus(RequestStatus::done));
    }

    // Two computers press Done on the same request at once: one takes the
    // stock, the other is told the request moved on.
    void doneOnTwoComputersTakesStockOnce() {
        seed(request(RequestStatus::preparing));
        OrderPageState* here = openLoaded("manager");
        QVERIFY(here);
        // A second device on the same back end, signed in as another member who may also finish
        // requests. Both pages load the request as preparing before either acts, so each believes
        // that it can finish it.
        Device& van = fixture_->backend->addDevice();
        van.signIn(fixture_->emails.value("admin"));
        OrderPageState* there = openBeside();
        QVERIFY(there);

        // Both writes are under way before either is answered.
        here->doneFun();
        // Switches the device between the two presses, so that the second page's write goes out as
        // the other computer's. The first device is put back right after, since the checks and the
        // clean-up that follow belong to it.
        van.install();
        there->doneFun();
        fixture_->backend->device().install();
        QTRY_VERIFY(!here->busy() && !there->busy());

        const QVariantMap product = stored(kProductPath);
        QCOMPARE(lotQuantities(product), (QList<double>{5, 3}));
        QCOMPARE(product.value("quantity").toDouble(), 8.0);
        const bool hereTold = errorSaid(window_.get(), "This request has already moved on");
        const bool thereTold = errorSaid(otherWindow_.get(), "This request has already moved on");
        // Exactly one of the two must be told. Which one is not fixed, because it depends on whose
        // write the back end takes first, so the test accepts either order.
        QVERIFY(hereTold != thereTold);
        QCOMPARE(storedStatus(), QString("done"));
    }

    // A refused write is said in the interface language and changes
    // nothing; the page keeps its product as read, so Done once the rights
    // are back takes the stock once.
    void aRefusedWriteIsSaidAndARetryTakesStockOnce_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("english") << "en"
                                 << "no permission";
        QTest::newRow("french") << "fr"
                                << "Vous n'avez pas l'autorisation";
    }
    void aRefusedWriteIsSaidAndARetryTakesStockOnce() {
        QFETCH(QString, language);
        QFETCH(QString, said);
        QCOMPARE(MyString::tr("no permission"), language == "en" ? said : MyString::tr("no permission"));
        language_.use(language);
        // Confirms the wording before the page is involved, so a missing translation fails here
        // and not as a message that never turned up.
        QCOMPARE(MyString::tr("no permission"), said);
        seed(request(RequestStatus::preparing));
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        const QVariantMap productBefore = stored(kProductPath);
        // The role drops after the page has loaded as manager, so the page has already offered its
        // buttons when the write turns out not to be allowed.
        setRole("manager", "employee");

        page->doneFun();
        QTRY_VERIFY(errorSaid(window_.get(), said));
        QTRY_VERIFY(!page->busy());
        QCOMPARE(storedStatus(), QString("preparing"));
        QCOMPARE(stored(kProductPath), productBefore);
        // The page must not keep a reduction that was never stored. If it still held {5, 3} after
        // the refusal, the retry would start from the wrong lots and take the quantity a second
        // time.
        QCOMPARE(lotQuantities(*page->prod()), (QList<double>{5, 10}));

        setRole("manager", "manager");
        page->doneFun();
        QTRY_COMPARE(storedStatus(), QString("done"));
        QTRY_VERIFY(!page->busy());
        // One taking of 7 in total from two attempts, as the first one wrote nothing.
        QCOMPARE(lotQuantities(stored(kProductPath)), (QList<double>{5, 3}));
    }

    // Below manager every status button ends without effect and says why.
    void staffBelowManagerMoveNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("first");
        QTest::newRow("accept") << int(RequestStatus::pending) << true;
        QTest::newRow("deliver") << int(RequestStatus::preparing) << true;
        QTest::newRow("refuse") << int(RequestStatus::delivering) << false;
    }
    void staffBelowManagerMoveNothing() {
        QFETCH(int, status);
        QFETCH(bool, first);
        // The delivery place is set for all rows because the preparing row needs it: with a place
        // the request is handed on to delivery, and without one the first button would be Done.
        seed(request(RequestStatus::Value(status), true));
        const QVariantMap before = stored(kRequestPath);
        OrderPageState* page = openLoaded("employee");
        QVERIFY(page);
        QTest::mouseClick(first ? page->steps()->firstButton() : page->steps()->secondButton(),
                          Qt::LeftButton);
        QTRY_VERIFY(errorSaid(window_.get(), "no permission"));
        QTRY_VERIFY(!page->busy());
        // The whole document is compared, so a date stamped without a change of status would be
        // noticed as well.
        QCOMPARE(stored(kRequestPath), before);
    }

    // Each action writes its status and stamps its date; deliver stamps none.
    void theActionsMoveTheRequestOn_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("deliveryPlace");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("stamped");
        QTest::newRow("accept") << int(RequestStatus::pending) << false << "Accept"
                                << "preparing"
                                << "acceptDate";
        QTest::newRow("refuse while pending") << int(RequestStatus::pending) << false << "Refuse"
                                              << "refused"
                                              << "refusedDate";
        // The empty name matches none of the three dates in the loop below, so this row requires
        // all of them to stay as they were.
        QTest::newRow("deliver") << int(RequestStatus::preparing) << true << "Deliver"
                                 << "delivering"
                                 << "";
        QTest::newRow("refuse while delivering") << int(RequestStatus::delivering) << true << "Refuse"
                                                 << "refused"
                                                 << "refusedDate";
    }
    void theActionsMoveTheRequestOn() {
        QFETCH(int, from);
        QFETCH(bool, deliveryPlace);
        QFETCH(QString, pressed);
        QFETCH(QString, to);
        QFETCH(QString, stamped);
        seed(request(RequestStatus::Value(from), deliveryPlace));
        const QVariantMap before = stored(kRequestPath);
        const QVariantMap productBefore = stored(kProductPath);
        OrderPageState* page = openLoaded("admin");
        QVERIFY(page);
        PendingButton* button = nullptr;
        // The button is found by its label, since Refuse and Accept can stand in either place. A
        // status may have a single button, so the pointer is tested before it is used.
        for (PendingButton* shown : {page->steps()->firstButton(), page->steps()->secondButton()})
            if (shown && shown->shownLabel() == pressed) button = shown;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(page->req()->status.name(), to);
        QCOMPARE(storedStatus(), to);
        const QVariantMap after = stored(kRequestPath);
        // Checks both directions: the stamped date must differ from before and the other two must
        // not. When a delivering request is refused, for example, its accept date of 11 January
        // has to survive. A date missing both before and after counts as unchanged.
        for (const QString date : {"acceptDate", "doneDate", "refusedDate"}) {
            const bool nowStamped = date == stamped;
            QCOMPARE(after.value(date) != before.value(date), nowStamped);
        }
        // The lots are as the page read them.
        QCOMPARE(lotQuantities(stored(kProductPath)), lotQuantities(productBefore));
        QCOMPARE(page->stepIndex(), page->getStepIndex(page->req()->status));
    }

    // Before the client has loaded a status button only asks to wait.
    void acceptBeforeTheClientHasLoaded() {
        // The page is built without the router because open and openLoaded run the event loop, and
        // by the time they return the client may have arrived. Here the action is called straight
        // after showing the page, while the client is still missing.
        QVERIFY(fixture_->enter("manager", "s1"));
        window_ = std::make_unique<QWidget>();
        new ToastHost(window_.get());
        RouterState state;
        state.name = "order";
        state.uri = QUrl("/orders/r1");
        state.pathParameters.insert("orderId", "r1");
        // Only the request is handed over. Adding the client to this map would make it known from
        // the start and remove the case being tested.
        state.extra = QVariantMap{{"req", QVariant::fromValue(request(RequestStatus::pending))}};
        auto* page = new OrderPage(state, "/orders/r1", window_.get());
        window_->resize(700, 900);
        window_->show();
        QVERIFY(page->mounted());
        QVERIFY(!page->client());

        page->acceptFun();
        ToastCard* card = nullptr;
        QTRY_VERIFY((card = toastTitled(window_.get(), "Wait until the client is loaded please")));
        // A warning and not an error, so errorSaid would not find it: the member did nothing wrong
        // and only has to try again.
        QCOMPARE(card->look().kind, ToastificationType::warning);
        QVERIFY(card->look().showProgressBar);
        QVERIFY(!page->busy());
        QTRY_VERIFY(page->client());
        // By now the client is loaded, so a press that had been kept for later would be carried
        // out. The wait shows that it was dropped and that the member has to press again.
        QTest::qWait(200);
        QCOMPARE(storedStatus(), QString("pending"));
    }

    // A request whose product or client was deleted opens and moves on; the
    // missing record's counters are left alone.
    void aRequestOfADeletedRecordMovesOn_data() {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("product, accept")
            << kProductPath << int(RequestStatus::pending) << "preparing" << false;
        QTest::newRow("product, done") << kProductPath << int(RequestStatus::preparing) << "done" << false;
        QTest::newRow("client, accept") << kClientPath << int(RequestStatus::pending) << "preparing" << false;
        // The page follows its product: one deleted while it shows holds nothing back.
        QTest::newRow("product deleted while open, done")
            << kProductPath << int(RequestStatus::preparing) << "done" << true;
    }
    void aRequestOfADeletedRecordMovesOn() {
        QFETCH(QString, deleted);
        QFETCH(int, from);
        QFETCH(QString, to);
        QFETCH(bool, whileOpen);
        seed(request(RequestStatus::Value(from)));
        // Erased before the page opens, so the page has to settle without ever receiving the
        // record. In the last row the record goes while it is shown, which is a different path
        // through the page.
        if (!whileOpen) changeOutside({erase(deleted)});
        OrderPageState* page = open("manager");
        QVERIFY(page);
        QTRY_VERIFY(page->req() && !page->busy() && page->buildCount() > 0);
        if (whileOpen) {
            QTRY_VERIFY(page->productTile());
            changeOutside({erase(deleted)});
            // The page lets go of a deleted product, unlike a deleted request, whose last state it
            // keeps. The action after this has to work with no product at hand.
            QTRY_VERIFY(!page->prod());
        }
        const bool productGone = deleted == kProductPath;
        // The record that still exists must have arrived first. Otherwise the missing tile checked
        // next could just be one that had not loaded yet.
        QTRY_VERIFY(productGone ? page->clientTile() != nullptr : page->productTile() != nullptr);
        QTRY_VERIFY(productGone ? !page->productTile() : !page->clientTile());
        // A deleted product is said to be so in its card's place.
        QTRY_COMPARE(page->deletedProductNote()->isVisible(), productGone);
        if (productGone) QCOMPARE(page->deletedProductNote()->text(), QString("Deleted product"));

        if (to == "preparing")
            page->acceptFun();
        else
            page->doneFun();
        QTRY_COMPARE(storedStatus(), to);
        QTRY_VERIFY(!page->busy());
        // Updating the counters of a missing record could bring it back as a nearly empty
        // document, so its continued absence is checked after the move has been written.
        QVERIFY(!fixture_->storedDocument(deleted));
        QVERIFY(toastTitles(window_.get()).isEmpty());
    }

    // Another computer's change moves the steps here; the request deleted
    // there leaves this page as it was, and a move then is refused with the
    // back end's reason and writes nothing.
    void changesFromAnotherComputerShowHere_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("refuse") << "refuse";
        QTest::newRow("done") << "done";
    }
    void changesFromAnotherComputerShowHere() {
        QFETCH(QString, action);
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        QCOMPARE(page->stepIndex(), 0);
        // Taken before the change so that the steps can be required to rebuild exactly once for
        // it, neither keeping the old buttons nor rebuilding repeatedly.
        const int stepsMade = page->steps()->buildCount();
        changeOutside({update(kRequestPath, {{"status", "preparing"}})});
        QTRY_COMPARE(page->req()->status, RequestStatus(RequestStatus::preparing));
        QCOMPARE(page->stepIndex(), 1);
        // The steps move to the new status: its button finishes the request.
        QTRY_COMPARE(page->steps()->buildCount(), stepsMade + 1);
        QCOMPARE(page->steps()->firstButton()->shownLabel(), QString("Done"));
        QTRY_VERIFY(!page->appBar()->deleteButton()->isVisibleTo(page->appBar()));

        // Heard by a listener of the same document, after the page's own.
        testing::StreamRecorder<engine::db::DocumentSnapshot> document(
            Database::instance().doc(kRequestPath).snapshots());
        // The first value is the document as it stands and the second will be its deletion. Since
        // this listener joined after the page did, its second value means that the page has been
        // told too.
        QTRY_COMPARE(document.values().size(), size_t(1));
        const QVariantMap productBefore = *fixture_->storedDocument(kProductPath);
        changeOutside({erase(kRequestPath)});
        QTRY_COMPARE(document.values().size(), size_t(2));
        QVERIFY(!document.values().back().exists());
        QCOMPARE(page->req()->status, RequestStatus(RequestStatus::preparing));
        QVERIFY(page->appBar()->isVisible());

        if (action == "refuse")
            page->refusedFun();
        else
            page->doneFun();
        QTRY_VERIFY(errorSaid(window_.get(), "This item no longer exists"));
        QTRY_VERIFY(!page->busy());
        QVERIFY(!fixture_->storedDocument(kRequestPath));
        // Done covers the request and the product together. With the request gone nothing may be
        // written, so the stock must not drop for a sale that could not be recorded.
        QCOMPARE(*fixture_->storedDocument(kProductPath), productBefore);
        QCOMPARE(page->req()->status, RequestStatus(RequestStatus::preparing));
    }

    // ---- Renewal ---------------------------------------------------------------

    // A finished request renews as a clean pending copy in the request
    // editor; a product with nothing to renew from opens nothing.
    void renewalOpensTheEditorOnACleanCopy_data() {
        QTest::addColumn<QList<int>>("lots");
        QTest::addColumn<bool>("opens");
        QTest::newRow("renewable") << QList<int>{5, 10} << true;
        QTest::newRow("a product without lots") << QList<int>{} << false;
    }
    void renewalOpensTheEditorOnACleanCopy() {
        QFETCH(QList<int>, lots);
        QFETCH(bool, opens);
        seed(request(RequestStatus::done), extinguisher(lots));
        OrderPageState* page = openLoaded("manager", 500);
        QVERIFY(page);
        // Read before the click, so the time the page uses for the copy cannot be earlier. The
        // difference checked at the end is then zero or slightly above.
        const engine::DateTime before = engine::DateTime::now();
        QTest::mouseClick(page->appBar()->renewIconButton(), Qt::LeftButton);
        if (!opens) {
            QTRY_VERIFY(errorSaid(window_.get(),
                                  "The product needs a purchase price and a price to renew this request"));
            // The refusal leaves the member on the request, and the rest of the test is about the
            // editor, so this row ends here.
            QCOMPARE(RoutingService::currentPage(), PageName::order);
            return;
        }
        QTRY_COMPARE(RoutingService::currentPage(), PageName::editRequest);
        const RouterState state = RoutingService::currentRoute()->state;
        QCOMPARE(state.pathParameters.value("orderId"), QString("new"));
        QCOMPARE(state.pathParameters.value("requestId"), QString("new"));
        QCOMPARE(state.queryParameter("renew"), QString("true"));
        // The old id travels beside the copy, in the query as well as in the extra, because the
        // copy itself has the id "new" and no longer says where it came from.
        QCOMPARE(state.queryParameter("renewId"), QString("r1"));
        const QVariantMap extra = state.extra.toMap();
        QCOMPARE(extra.value("renew"), QVariant(true));
        QCOMPARE(extra.value("renewId"), QVariant("r1"));
        QCOMPARE(extra.value("prod").value<Product>().id, QString("p1"));
        QCOMPARE(extra.value("client").value<Client>().id, QString("c1"));
        const ProductRequest copy = extra.value("req").value<ProductRequest>();
        QCOMPARE(copy.id, QString("new"));
        QVERIFY(copy.isNew);
        QCOMPARE(copy.status, RequestStatus(RequestStatus::pending));
        QVERIFY(!copy.acceptDate && !copy.doneDate && !copy.refusedDate);
        QCOMPARE(copy.sms, RequestSMS{});
        // The product's half year, on the calendar.
        const auto halfYearOn = engine::DateTime::fromQDateTime(before.toLocal().toQDateTime().addMonths(6));
        const auto off = copy.expirationDate.difference(halfYearOn);
        // Allows a minute for the time between the reading and the click. A fixed number of days
        // would not pass throughout the year, as six calendar months last from 181 to 184 days.
        QVERIFY(off >= 0us && off < 1min);
        // The old request is as it was.
        QCOMPARE(storedStatus(), QString("done"));
    }

    // ---- Link and documents -------------------------------------------------------

    // The QR code opens under the link's row and reads back as the
    // request's link, light on dark too.
    void theQrCodeReadsBackAsTheLink_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theQrCodeReadsBackAsTheLink() {
        QFETCH(bool, dark);
        // Set before the page opens, so that the code is drawn in this theme from its first build.
        // In the dark row the reader has to be given the inverted picture.
        Resp::isDark().add(dark);
        OrderPageState* page = openLoaded("manager");
        QVERIFY(page);
        QVERIFY(!page->qrExpanded());
        QCOMPARE(page->linkPanel()->openness(), 0.0);
        QWidget* header = page->linkPanel()->header();
        QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        QVERIFY(page->qrExpanded());
        QTRY_COMPARE(page->linkPanel()->openness(), 1.0);
        QCOMPARE(page->linkPanel()->qrCode()->width(), OrderLinkPanel::kCodeSide);
        // Compared as a whole list, so the panel must show one readable code and no more. Reading
        // waits until the panel is fully open, since a code cut off by the animation could not be
        // read.
        QCOMPARE(qrCodesIn(page->linkPanel(), dark), QStringList{page->req()->qrUrl()});
        // The link names its store, and that is what lets the page tell a link of another store
        // from one of its own.
        QVERIFY(page->req()->qrUrl().endsWith("/orders/r1?store=s1"));

        QTest::mouseClick(page->linkPanel()->qrButton(), Qt::LeftButton);
        QVERIFY(!page->qrExpanded());
        QTRY_COMPARE(page->linkPanel()->openness(), 0.0);

        // The copy button puts the link on the clipboard, then offers to share it.
        page->linkPanel()->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), page->req()->qrUrl());
        ShareDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window_->findChild<ShareDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Share Link"));
        dialog->closeButton()->click();
    }

    // The print button opens this request's certificate and invoice with
    // the store's name and logo, which the page itself loads.
    void printingOpensThisRequestsDocuments_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("page");
        QTest::newRow("certificate") << PrintingButton::kInspectionCertificate
                                     << int(PageName::certPdfPreview);
        QTest::newRow("invoice") << PrintingButton::kInvoice << int(PageName::invoicePdfPreview);
    }
    void printingOpensThisRequestsDocuments() {
        QFETCH(QString, document);
        QFETCH(int, page);
        // Points the store's logo at the local picture server. The wait that follows makes sure
        // the app has seen the new address before the page is opened and asks for the picture.
        changeOutside({update("stores/s1", {{"logo", pictures_->url("/picture.png")}})});
        QVERIFY(QTest::qWaitFor([] {
            const auto store = StoreService::store().value().value_or(std::nullopt);
            return store && store->logo;
        }));
        // No list loaded the logo before.
        PrintingService::instance().storeLogo.reset();
        OrderPageState* order = openLoaded("manager");
        QVERIFY(order);
        QTRY_VERIFY(PrintingService::instance().storeLogo.value().has_value());

        // Calls the choice directly, without opening the button's menu, and waits for its task to
        // end before looking at the route.
        awaitTask(order->appBar()->printingButton()->onItemSelected(document));
        QTRY_COMPARE(RoutingService::currentPage(), PageName(PageName::Value(page)));
        QCOMPARE(QUrlQuery(RoutingService::router()->currentLocation()).queryItemValue("reqIDs"),
                 QString("r1"));
        PdfPreviewPage* preview = nullptr;
        // Looks for the base class, which finds the certificate preview and the invoice preview
        // alike.
        QTRY_VERIFY((preview = window_->findChild<PdfPreviewPage*>()));
        // Both conditions are needed: loading has ended and there are bytes to read, since the
        // next line takes them without asking. Making the document can take longer than the usual
        // wait, hence the 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!preview->loading() && preview->bytes(), 20000);
        const PopplerFile file(*preview->bytes());
        QVERIFY(file.text().contains("Feu Stop"));
        QVERIFY(file.text().contains(ProductRequest(request(RequestStatus::pending)).displayCode()));
        // The size is that of the served picture, so finding it means that the logo itself was
        // embedded in the document and not just the store's name.
        QVERIFY(file.pictures().contains(QSize(40, 30)));
        // Removed by the test itself, because cleanup does not touch the store's logo and the
        // store is shared with the tests that follow.
        changeOutside({update("stores/s1", {{"logo", QVariant::fromValue(nullptr)}})});
    }
};

// Creates the application object that widgets need and runs the test slots. The test class is
// declared in this source file, so the moc output has to be included after it for the class to
// link.
QTEST_MAIN(OrderPageTest)
#include "tst_order_page.moc"
