/*
 * Renders the request page's stepper alone in a card, one entry for each OrderStepsShot. The
 * chosen shot picks a status, requestAt() stamps a fixture request with matching dates, and
 * stepsCard() hands it to the stepper together with a store that has a known address. Delivering
 * also needs its tiles seeded before the card is built, and is the one shot with a readiness
 * check, since its map has to settle. Dates are counted from the current day, so the time left
 * until expiry stays the same from run to run.
 */
#include "tests/screens/order_steps_screen.h"

#include <QFrame>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "pages/orders/order_map.h"
#include "pages/orders/order_status_steps.h"
#include "services/store_service.h"
#include "shared/map/map_view.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_scroll.h"
#include "tests/screens/seeded_tiles.h"
#include "widgets/theme_style_sheet.h"

using engine::DateTime;
using Days = std::chrono::duration<qint64, std::ratio<86400>>;

namespace {

const LatLng kStorePlace{36.7538, 3.0588};
const LatLng kDeliveryPlace{36.7167, 3.1833};
// As wide as the request page beside the board on a desktop.
constexpr int kCardWidth = 720;
constexpr int kMargin = 16;

// The id is the place's own identifier, not that of a request or store.
Address placeAt(qint64 id, const QString& name, const LatLng& point) {
    return Address{.geopoint = {point.latitude, point.longitude}, .place_id = id, .display_name = name};
}

// The fixture's request of that id, else its first.
ProductRequest fixtureRequest(ScreenFixture& fixture, const QString& id) {
    for (const ProductRequest& req : fixture.requests())
        if (req.id == id) return req;
    // With no requests at all this gives a default one, which requestAt() can still fill in.
    return fixture.requests().value(0);
}

// The request as it stands at that status, every date on its way stamped.
ProductRequest requestAt(ScreenFixture& fixture, RequestStatus status, bool deliveryPlace) {
    ProductRequest req = fixtureRequest(fixture, QStringLiteral("r-pending"));
    const DateTime today = DateTime::now();
    req.status = status;
    // Counted in days from now: created at -4, accepted or refused at -3, done at -2 and expiring
    // at +12. The steps therefore stay in order and the request has not expired.
    req.createdAt = today.subtract(Days(4));
    req.expirationDate = today.add(Days(12));
    if (deliveryPlace) req.location = placeAt(8, QStringLiteral("Bab Ezzouar"), kDeliveryPlace);
    // A pending request has not been answered and a refused one was never accepted, so neither is
    // given an accept date.
    if (status != RequestStatus::pending && status != RequestStatus::refused)
        req.acceptDate = today.subtract(Days(3));
    if (status == RequestStatus::done) req.doneDate = today.subtract(Days(2));
    if (status == RequestStatus::refused) req.refusedDate = today.subtract(Days(3));
    return req;
}

// The fixture's store, standing in Algiers.
Store shownStore() {
    // Two layers may be empty: the first value_or() covers a store not yet delivered, the second a
    // delivered value that holds no store. Either way a Store remains, and its id and address are
    // set below.
    Store store = StoreService::store().value().value_or(std::nullopt).value_or(Store{});
    store.id = QString::fromLatin1(ScreenFixture::kStoreId);
    store.address = placeAt(7, QStringLiteral("Feu Stop"), kStorePlace);
    return store;
}

// The stepper in a card, as the request page holds it, scrolled by the page.
QWidget* stepsCard(const ProductRequest& req, bool busy = false) {
    auto* content = new QWidget;
    // The margins lie inside the content, so its limit is 720 + 2 * 16 = 752 for the card itself
    // to reach 720.
    content->setMaximumWidth(kCardWidth + 2 * kMargin);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* card = new QFrame;
    ThemeStyleSheet::setStyleProperty(card, ThemeStyleSheet::kRoleProperty, "card");
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    auto* steps = new OrderStatusSteps;
    steps->setRequest(req, shownStore());
    steps->setBusy(busy);
    inside->addWidget(steps);
    layout->addWidget(card);
    // Takes up the spare height, so the card keeps its natural height at the top.
    layout->addStretch(1);
    QScrollArea* scroll = screenScroll(QStringLiteral("order-steps"), content);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return scroll;
}

// Nothing is asked of a tile server: the tiles the map frames are at hand.
void seedDeliveryTiles() {
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/mapTiles"), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png")}});
    // The midpoint of store and delivery place, about 36.7353 and 3.1211, so that the seeded block
    // reaches towards both.
    const LatLng middle{(kStorePlace.latitude + kDeliveryPlace.latitude) / 2,
                        (kStorePlace.longitude + kDeliveryPlace.longitude) / 2};
    // A tile belongs to a single zoom level, so each level the map might settle on, 10 to 13,
    // needs a block of its own.
    for (int zoom = 10; zoom <= 13; ++zoom) seedTilesAround(middle, zoom, 10, 8);
}

// Three reminders through three channels, sent as the expiry came nearer.
void addReminders(ProductRequest& req) {
    // Reads the expiry from the request, so it must run after requestAt() has stamped it.
    const DateTime expiry = req.expirationDate;
    req.sms.sms.insert(expiry.subtract(Days(45)), SIMProvider::mobilis);
    req.sms.sms.insert(expiry.subtract(Days(20)), SIMProvider::ooredoo);
    req.sms.sms.insert(expiry.subtract(Days(10)), SIMProvider::whatsapp);
}

QString nameOf(OrderStepsShot shot) {
    // Indexed by the enum's number, so the names must keep the order of OrderStepsShot: done is 3
    // and gives "order-steps-done". A new shot needs its name at the same position, or the index
    // would pick a wrong name or run past the end.
    static const char* const kNames[] = {"pending", "preparing", "delivering", "done", "refused", "busy"};
    return QStringLiteral("order-steps-") + QString::fromLatin1(kNames[int(shot)]);
}

}  // namespace

ScreenEntry orderStepsScreen(OrderStepsShot shot) {
    ScreenEntry entry;
    entry.name = nameOf(shot);
    // Captures the shot by value, since the factory is called after this function has returned.
    entry.make = [shot](ScreenFixture& fixture) -> QWidget* {
        switch (shot) {
            case OrderStepsShot::pending:
                return stepsCard(requestAt(fixture, RequestStatus::pending, false));
            case OrderStepsShot::preparing:
                return stepsCard(requestAt(fixture, RequestStatus::preparing, true));
            case OrderStepsShot::delivering:
                // Has to precede the card, whose map may ask for tiles as soon as it exists.
                seedDeliveryTiles();
                return stepsCard(requestAt(fixture, RequestStatus::delivering, true));
            case OrderStepsShot::done: {
                ProductRequest req = requestAt(fixture, RequestStatus::done, false);
                addReminders(req);
                return stepsCard(req);
            }
            case OrderStepsShot::refused:
                return stepsCard(requestAt(fixture, RequestStatus::refused, true));
            case OrderStepsShot::busy:
                return stepsCard(requestAt(fixture, RequestStatus::pending, false), true);
        }
        // Reached only by a value outside the enum, as each case above returns.
        return nullptr;
    };
    // The other shots leave the entry's default check in place. Here the map must exist, have
    // drawn its first frame and have stopped moving.
    if (shot == OrderStepsShot::delivering)
        entry.ready = [](QWidget* screen) {
            const auto* map = screen->findChild<OrderMapState*>();
            return map && map->firstFrameCompleter.isCompleted() && !map->map()->animating();
        };
    return entry;
}
