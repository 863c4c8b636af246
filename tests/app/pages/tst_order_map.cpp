/*
 * Checks the delivery map of an order: which markers it shows, where its camera comes to rest, and
 * that neither pointer input nor later data moves that camera. Each test puts the map into a
 * window, waits for the first frame and the camera move that follows it, then compares zoom,
 * centre and marker positions. The tile address leads nowhere, so the results rest on the map's
 * geometry and not on pictures. The app services are shared by the run, and the window is rebuilt
 * for each test.
 */
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "interceptors/web_service_settings.h"
#include "models/location_data.h"
#include "pages/orders/order_map.h"
#include "shared/address_picker/map_marker_widget.h"
#include "shared/map/map_view.h"
#include "tests/app/shared/map/map_test_support.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/language_switch.h"
#include "utils/assets.h"

using namespace std::chrono_literals;

namespace {

// The store lies north-west of the delivery place, so the two differ in both directions on the
// map.
const LatLng kStore{36.75, 3.06};
const LatLng kDelivery{36.70, 3.21};

// No point gives the empty address, which stands for a place without a position.
Address addressAt(std::optional<LatLng> point) {
    if (!point) return Address::empty();
    return Address{.geopoint = {point->latitude, point->longitude}, .place_id = 1};
}

// The store's address is set in either case, empty when unknown, while an unknown delivery place
// leaves the request's location at its default.
OrderMap orderMapOf(std::optional<LatLng> store, std::optional<LatLng> delivery) {
    OrderMap map;
    map.store.id = QStringLiteral("s1");
    map.store.address = addressAt(store);
    if (delivery) map.req.location = addressAt(delivery);
    return map;
}

// The marker's point: the middle of its bottom edge, in the map's pixels.
QPointF standingPoint(const QWidget* marker) {
    // The geometry is relative to the parent, here the map. y + height is used because
    // QRect::bottom() is one pixel less: a marker at y 10 and 40 high stands on 50, not 49.
    const QRect box = marker->geometry();
    return {box.x() + box.width() / 2.0, double(box.y() + box.height())};
}

}  // namespace

// The delivery map shown at the request page's proportions, its tiles asked
// of an address where nothing answers.
class OrderMapTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch language_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    // Owns the map shown in it through Qt's parent relation, so resetting it deletes both.
    std::unique_ptr<QWidget> window_;

    // The returned map belongs to window_: the pointer is valid until cleanup or the next call of
    // show().
    OrderMapState* show(OrderMap map, QSize size = QSize(700, 400)) {
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        auto* layout = new QVBoxLayout(window_.get());
        // Without margins the map fills the whole window, so the size passed in is the map's own
        // size.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* shown = new OrderMapState(std::move(map));
        layout->addWidget(shown);
        window_->show();
        return shown;
    }

    // After the first frame and the camera move it starts.
    static bool settled(OrderMapState* map) {
        // The order matters: before the first frame no camera move has started, so animating()
        // alone would be false at once and the wait would end too early.
        return QTest::qWaitFor([map] { return map->firstFrameCompleter.isCompleted(); }, 5000) &&
               QTest::qWaitFor([map] { return !map->map()->animating(); }, 5000);
    }

private slots:
    void initTestCase() {
        // Sends the standard paths to test locations, away from the user's own settings and
        // caches.
        QStandardPaths::setTestModeEnabled(true);
        language_.use("en");
        // The built assets, with the fonts the map's message is drawn in.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // Set before the services are created below, so they start with the unreachable tile
        // address in place.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/mapTiles", testing::FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
    }
    void cleanupTestCase() {
        services_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }
    void cleanup() { window_.reset(); }

    void bothPlacesStandInsideThePadding() {
        OrderMapState* shown = show(orderMapOf(kStore, kDelivery));
        QCOMPARE(shown->points(), (QList<LatLng>{kDelivery, kStore}));
        // Read before the event loop runs, while the camera is still at its starting zoom.
        QCOMPARE(shown->map()->zoom(), OrderMapState::kStartZoom);
        QVERIFY(settled(shown));
        MapView* view = shown->map();
        // In a map of 700 × 400 this leaves x from 50 to 650 and y from 50 to 350.
        const QRectF inside = QRectF(view->rect()).adjusted(50, 50, -50, -50);
        for (const LatLng place : shown->points()) {
            const QPointF pixel = view->pixelOf(place);
            QVERIFY2(inside.contains(pixel),
                     qPrintable(QStringLiteral("%1, %2").arg(pixel.x()).arg(pixel.y())));
        }
        // A whole zoom, the largest that keeps both inside.
        QCOMPARE(view->zoom(), std::floor(view->zoom()));
        // The expected zoom is worked out again from the same points and padding, so the check
        // holds if the window size or the two places change.
        QCOMPARE(view->zoom(), view->fitCamera(shown->points(), OrderMapState::kPadding).zoom);

        // Two markers of their own glyphs, standing on their places, the delivery one above.
        QVERIFY(shown->storeMarker() && shown->deliveryMarker());
        QVERIFY(shown->storeMarker()->icon() != shown->deliveryMarker()->icon());
        QCOMPARE(shown->storeMarker()->size(), QSize(40, 40));
        // Widgets sit on whole pixels while pixelOf() gives fractions, hence the tolerance of one
        // pixel.
        QVERIFY((standingPoint(shown->storeMarker()) - view->pixelOf(kStore)).manhattanLength() <= 1.0);
        QVERIFY((standingPoint(shown->deliveryMarker()) - view->pixelOf(kDelivery)).manhattanLength() <= 1.0);
        // Qt paints siblings in the order of the child list, so a later index means drawn on top.
        const QObjectList stack = view->children();
        QVERIFY(stack.indexOf(shown->deliveryMarker()) > stack.indexOf(shown->storeMarker()));
    }

    // One place, or none: the camera closes in on it, or stays.
    void fewerPlaces_data() {
        QTest::addColumn<bool>("storeKnown");
        QTest::addColumn<bool>("deliveryKnown");
        QTest::addColumn<int>("markers");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("latitude");
        QTest::newRow("only the store")
            << true << false << 1 << OrderMapState::kOnePointZoom << kStore.latitude;
        QTest::newRow("store without position")
            << false << true << 1 << OrderMapState::kOnePointZoom << kDelivery.latitude;
        // With nothing to aim at, the camera must stay at its starting zoom over the default
        // location.
        QTest::newRow("no place at all") << false << false << 0 << OrderMapState::kStartZoom
                                         << *LocationData::defaultFirstLocation().latitude;
    }
    void fewerPlaces() {
        QFETCH(bool, storeKnown);
        QFETCH(bool, deliveryKnown);
        QFETCH(int, markers);
        QFETCH(double, zoom);
        QFETCH(double, latitude);
        OrderMapState* shown = show(orderMapOf(storeKnown ? std::optional(kStore) : std::nullopt,
                                               deliveryKnown ? std::optional(kDelivery) : std::nullopt));
        QCOMPARE(shown->points().size(), markers);
        // Also works when no camera move follows the first frame, as the second wait is then over
        // at once.
        QVERIFY(settled(shown));
        QCOMPARE(shown->map()->zoom(), zoom);
        // A millionth of a degree of latitude is about 11 cm, enough to absorb rounding.
        QVERIFY(std::abs(shown->map()->center().latitude - latitude) < 1e-6);
        QCOMPARE(shown->map()->findChildren<MapMarkerWidget*>().size(), markers);
        QCOMPARE(shown->storeMarker() != nullptr, storeKnown);
        QCOMPARE(shown->deliveryMarker() != nullptr, deliveryKnown);
    }

    // Notes the camera, sends a drag, a click, a drag on a marker and a turn of the wheel, and
    // only then compares, so one set of checks covers all four.
    void pointerInputDoesNothing() {
        // The map in a page taller than the window, as the request page holds it.
        window_ = std::make_unique<QWidget>();
        window_->resize(700, 500);
        auto* scroll = new QScrollArea(window_.get());
        scroll->setGeometry(window_->rect());
        auto* page = new QWidget;
        // Far taller than the window of 500, so the scroll bar has room to move. The map, from y
        // 100 to 443, is in view from the start.
        page->setFixedSize(680, 1600);
        auto* map = new OrderMapState(orderMapOf(kStore, kDelivery), page);
        map->setGeometry(10, 100, 600, 343);
        scroll->setWidget(page);
        window_->show();
        QVERIFY(settled(map));
        const LatLng center = map->map()->center();
        const double zoom = map->map()->zoom();
        QSignalSpy tapped(map->map(), &MapView::tapped);

        MapView* view = map->map();
        const QPointF from = QRectF(view->rect()).center();
        testing::drag(view, *view, from, from + QPointF(150, 100));
        testing::click(view, *view, from);
        // Over a marker too: it cannot be dragged.
        QWidget* marker = map->deliveryMarker();
        // The marker is a child of the view, so its geometry is already in the view's coordinates.
        const QPointF onMarker = QPointF(marker->geometry().center());
        testing::drag(marker, *view, onMarker, onMarker + QPointF(-60, 40));

        // The wheel scrolls the page behind instead.
        QVERIFY(testing::turnWheel(view, from, -240));

        QCOMPARE(view->center(), center);
        QCOMPARE(view->zoom(), zoom);
        QVERIFY(!view->animating());
        QCOMPARE(tapped.count(), 0);
        // The marker's place on the map is compared rather than its pixels, so a drag that moved
        // it would show here.
        QCOMPARE(*view->markerPoint(marker), kDelivery);
        // The bar started at 0; a higher value shows that the map let the wheel event through to
        // the scroll area.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    void laterRequestsMoveTheMarkersButNotTheCamera() {
        OrderMapState* shown = show(orderMapOf(kStore, kDelivery));
        QVERIFY(settled(shown));
        const LatLng center = shown->map()->center();
        const double zoom = shown->map()->zoom();

        const LatLng moved{36.72, 3.15};
        // Only the request of this order is used; the store given along with it is dropped.
        shown->setRequest(orderMapOf(kStore, moved).req);
        // Polled, since the marker need not have moved by the time setRequest() returns.
        QTRY_COMPARE(shown->map()->markerPoint(shown->deliveryMarker()), std::optional<LatLng>(moved));
        // A request without a place loses its marker; the store keeps its own.
        shown->setRequest(orderMapOf(kStore, std::nullopt).req);
        QTRY_VERIFY(!shown->deliveryMarker());
        QCOMPARE(shown->map()->findChildren<MapMarkerWidget*>().size(), 1);
        const LatLng otherStore{36.76, 3.05};
        // Here the store alone is taken, so the request stays without a place and no delivery
        // marker comes back.
        shown->setStore(orderMapOf(otherStore, std::nullopt).store);
        QTRY_COMPARE(shown->map()->markerPoint(shown->storeMarker()), std::optional<LatLng>(otherStore));
        // Compared exactly: after three changes of data the camera must not have moved at all.
        QCOMPARE(shown->map()->center(), center);
        QCOMPARE(shown->map()->zoom(), zoom);
        QVERIFY(!shown->map()->animating());
    }
};

QTEST_MAIN(OrderMapTest)
#include "tst_order_map.moc"
