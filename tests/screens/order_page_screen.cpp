/*
 * Builds the request page inside the home shell from a hand-made route state, once with no request
 * and then with requests altered to fit each status. A factory prepares the data, wraps it in the
 * route's extra values and returns the widget; a separate check then tells when that widget is
 * ready. Some checks also act on the page, scrolling it or opening its QR code, so two states can
 * share a request and differ only in their check. Tiles are seeded before the delivering page is
 * made.
 */
#include "tests/screens/order_page_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "pages/orders/order_app_bar.h"
#include "pages/orders/order_link_panel.h"
#include "pages/orders/order_map.h"
#include "pages/orders/order_missing_view.h"
#include "pages/orders/order_page.h"
#include "pages/orders/order_status_steps.h"
#include "shared/map/map_view.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/seeded_tiles.h"
#include "tests/support/layout_audit.h"

namespace {

const LatLng kDeliveryPlace{35.6971, -0.6308};

// The store of the fixture has no place of its own: the map closes in on the
// delivery place, whose tiles are at hand, so no tile server is asked.
void seedDeliveryTiles() {
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/mapTiles"), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png")}});
    seedTilesAround(kDeliveryPlace, int(MapView::kMaxZoom), 8, 6);
}

// A request of the fixture in the status, under an id of its own: the page
// shows what it is handed, and no live value replaces it.
ProductRequest shownRequest(ScreenFixture& fixture, RequestStatus status) {
    // Delivering starts from the request at index 3, the other statuses from the first one. An
    // index past the end gives a default request, not an out-of-range read.
    ProductRequest req =
        fixture.requests().value(status == RequestStatus::delivering ? 3 : 0).copyWith({.status = status});
    req.id = QStringLiteral("screen-order-") + status.name();
    const engine::DateTime created = engine::DateTime::local(2026, 3, 2, 9, 30);
    req.createdAt = created;
    // 365 days after 2 March 2026 is 2 March 2027, so the expiry lies after every other date set
    // below.
    req.expirationDate = created.add(std::chrono::hours(24 * 365));
    // Compares statuses by number, so it depends on their order: preparing and whatever follows it
    // get an accept date. Refused is excluded by name, wherever it stands in that order.
    if (int(status) >= int(RequestStatus::preparing) && status != RequestStatus::refused)
        req.acceptDate = engine::DateTime::local(2026, 3, 3, 10, 15);
    // The same point the tiles are seeded around; moving one without the other would leave the map
    // without its tiles.
    if (status == RequestStatus::delivering)
        req.location = Address{.geopoint = {kDeliveryPlace.latitude, kDeliveryPlace.longitude},
                               .place_id = 11,
                               .display_name = QStringLiteral("12 Rue Larbi Ben M'hidi, Oran")};
    if (status == RequestStatus::done) {
        req.doneDate = engine::DateTime::local(2026, 3, 4, 16, 0);
        // With the expiry on 2 March 2027, these fall 82 and 10 days before it.
        req.sms.sms = {{engine::DateTime::local(2026, 12, 10, 8, 0), SIMProvider::mobilis},
                       {engine::DateTime::local(2027, 2, 20, 8, 0), SIMProvider::whatsapp}};
    }
    if (status == RequestStatus::refused) req.refusedDate = engine::DateTime::local(2026, 3, 3, 11, 45);
    return req;
}

// Without a request the route still carries an id, "screen-order-waiting", but no extra values, so
// the page has only the id to go by.
QWidget* orderPage(const std::optional<ProductRequest>& req) {
    RouterState state;
    state.name = QStringLiteral("order");
    const QString id = req ? req->id : QStringLiteral("screen-order-waiting");
    state.uri = QUrl(QStringLiteral("/orders/") + id);
    state.pathParameters.insert(QStringLiteral("orderId"), id);
    if (req) {
        QVariantMap extra{{QStringLiteral("req"), QVariant::fromValue(*req)}};
        // Client and product are added only when the request has them, so a missing one leaves its
        // key out of the map instead of storing an empty value.
        if (req->client()) extra.insert(QStringLiteral("client"), QVariant::fromValue(*req->client()));
        if (req->prod()) extra.insert(QStringLiteral("prod"), QVariant::fromValue(*req->prod()));
        state.extra = extra;
    }
    // The key is the path, such as "/orders/screen-order-waiting", so requests with different ids
    // get different page keys.
    state.pageKey = state.uri.path();
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // Only the page goes into the column. The toast host is a plain child of the frame, so it
    // takes no room in the layout, and it is marked exempt from the layout audit.
    column->addWidget(new OrderPage(state, state.pageKey));
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return inHomeShell(frame);
}

// The status is captured by value because the factory runs after this function has returned.
// Seeding waits until then too, and comes before the page so that the map finds its tiles.
ScreenFactory inStatus(RequestStatus status) {
    return [status](ScreenFixture& fixture) {
        if (status == RequestStatus::delivering) seedDeliveryTiles();
        return orderPage(shownRequest(fixture, status));
    };
}

// Null when the screen holds no such page; the checks below test for that before using the result.
OrderPageState* pageIn(QWidget* screen) {
    return screen->findChild<OrderPageState*>();
}

// The request, its client and product on screen, their cards in.
bool shown(QWidget* screen) {
    OrderPageState* page = pageIn(screen);
    return page && page->buildCount() > 0 && page->req() && page->clientTile() && page->productTile();
}

// The delivery map has settled on its place.
bool mapShown(QWidget* screen) {
    // This must come first: it proves that the page exists, so the next line can use pageIn()
    // without a null test.
    if (!shown(screen)) return false;
    const OrderMapState* map = pageIn(screen)->steps()->deliveryMap();
    return map && map->firstFrameCompleter.isCompleted() && !map->map()->animating();
}

// Scrolled until the app bar has folded.
bool folded(QWidget* screen) {
    if (!shown(screen)) return false;
    QScrollBar* bar = pageIn(screen)->scrollArea()->verticalScrollBar();
    // A range shorter than the fold distance could not reach the folded position, so the check
    // fails here without scrolling.
    if (bar->maximum() < OrderPageState::kFoldDistance) return false;
    bar->setValue(OrderPageState::kFoldDistance);
    return pageIn(screen)->appBar()->titleOpacity() == 1.0;
}

// The QR code opened all the way.
bool qrOpen(QWidget* screen) {
    if (!shown(screen)) return false;
    OrderPageState* page = pageIn(screen);
    // Switched only while closed, so that repeating the check does not close the code again. The
    // openness must then reach exactly 1.0, which rules out a half-open panel.
    if (!page->qrExpanded()) page->qrSiwtch();
    return page->linkPanel()->openness() == 1.0;
}

// A link to no request of the store: said so once the read answers.
bool missing(QWidget* screen) {
    OrderPageState* page = pageIn(screen);
    // isVisible() is true only when the ancestors are visible as well, so this cannot hold before
    // the screen itself is shown.
    return page && page->buildCount() > 0 && page->missingView()->isVisible();
}

// The request's product is known to be deleted.
ScreenFactory withDeletedProduct() {
    return [](ScreenFixture& fixture) {
        ProductRequest req = shownRequest(fixture, RequestStatus::pending);
        req.productId = QStringLiteral("p-deleted");
        // The product id is replaced first, then the copy forces the product to null; the client
        // is left as the fixture gave it.
        req = req.copyWith({.prodForcedNull = true});
        return orderPage(req);
    };
}

// Does not use shown(), which insists on a product tile; here the note about the deleted product
// takes that tile's place.
bool productDeleted(QWidget* screen) {
    OrderPageState* page = pageIn(screen);
    return page && page->buildCount() > 0 && page->req() && page->clientTile() &&
           page->deletedProductNote()->isVisible();
}

}  // namespace

ScreenEntry orderPageScreen() {
    ScreenEntry entry{QStringLiteral("order-page"), [](ScreenFixture&) { return orderPage(std::nullopt); },
                      missing, std::chrono::seconds(10)};
    // "collapsed" reuses the done request and "qr" the pending one; only their checks set them
    // apart.
    entry.states = {{QStringLiteral("pending"), inStatus(RequestStatus::pending), shown},
                    {QStringLiteral("preparing"), inStatus(RequestStatus::preparing), shown},
                    {QStringLiteral("delivering"), inStatus(RequestStatus::delivering), mapShown},
                    {QStringLiteral("done"), inStatus(RequestStatus::done), shown},
                    {QStringLiteral("refused"), inStatus(RequestStatus::refused), shown},
                    {QStringLiteral("collapsed"), inStatus(RequestStatus::done), folded},
                    {QStringLiteral("qr"), inStatus(RequestStatus::pending), qrOpen},
                    {QStringLiteral("deleted-product"), withDeletedProduct(), productDeleted}};
    return entry;
}
