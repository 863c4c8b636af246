/*
 * Shows MapView over a loopback tile server and checks where points, tiles, markers and messages
 * end up, down to single pixels. Most tests get their map from shownView(), then move it by camera
 * calls or made-up mouse and wheel events. They read the result from pixelOf() and pointAt(), from
 * signals or from a grabbed frame. A tile's colour tells its level and position, and the
 * background is a colour no tile has, so one pixel says which tile was drawn there or that none
 * was. Settings are made before the services, and the server outlives them.
 */
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <memory>

#include "interceptors/web_service_settings.h"
#include "shared/map/map_tile_layer.h"
#include "shared/map/map_view.h"
#include "shared/map/web_mercator.h"
#include "tests/app/shared/map/map_test_support.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/tile_server.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"

// Needed for the LatLng columns and for reading points back out of recorded signals; it must stand
// at global scope before the first such use.
Q_DECLARE_METATYPE(LatLng)

namespace {

using testing::kMapTestBackground;

const LatLng kAlgiers{36.75, 3.06};
// West of Greenwich, so its longitude is negative, while Algiers has a positive one: a view of
// both crosses the zero meridian.
const LatLng kOran{35.6971, -0.6308};

// The degrees one pixel spans at a zoom, along the equator: a generous bound
// for a point read back from a pixel anywhere.
double degreesPerPixel(double zoom) {
    // At zoom 13 the world is 256 x 8192 = 2097152 pixels wide, so a pixel spans about 0.00017
    // degrees.
    return 360 / (WebMercator::kTileSize * std::exp2(zoom));
}

// The tolerance is in degrees and holds for each coordinate by itself. Longitudes are not wrapped,
// so 180 and -180 count as far apart.
bool near(LatLng a, LatLng b, double tolerance) {
    return std::abs(a.latitude - b.latitude) <= tolerance && std::abs(a.longitude - b.longitude) <= tolerance;
}

// The label has no parent yet; the map takes charge of it in addMarker(). Its fixed size of 40 x
// 40 is what the offsets in the tests below are reckoned from.
QLabel* squareMarker(const QColor& colour) {
    auto* marker = new QLabel;
    marker->setFixedSize(40, 40);
    marker->setAutoFillBackground(true);
    marker->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    return marker;
}

}  // namespace

// The map widget over a loopback tile server whose tiles name themselves by colour.
class MapViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TileServer> server_;
    std::unique_ptr<testing::AppServicesFixture> services_;

    // The size and camera are set before show(), so the first frame already asks for the tiles the
    // test is about. The result is null when the window does not appear in time, which callers
    // must check before using it.
    std::unique_ptr<MapView> shownView(QSize size, LatLng center, double zoom) {
        auto view = std::make_unique<MapView>();
        view->setBackgroundColor(kMapTestBackground);
        view->resize(size);
        view->setCamera(center, zoom);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) return nullptr;
        return view;
    }

private slots:
    // Runs once, ahead of every init(), which deletes the tile folder: test mode must be on by
    // then so that the folder is not the user's own. The asset root is set before the fonts are
    // loaded.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        AppFonts::load();
    }

    void init() {
        // Tiles kept on disk from another test would be drawn even where the server is told to
        // fail, and the request counts would be too low.
        QDir(MapTileLayer::defaultFolder()).removeRecursively();
        server_ = std::make_unique<testing::TileServer>();
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/mapTiles", server_->addressTemplate()}});
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
    }
    void cleanup() {
        // The reverse of init(): the services end while the server still runs, and the settings
        // then drop its address.
        services_.reset();
        server_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }

    // The world pixels of the points were worked out apart from the app's
    // projection. The camera sits on a whole world pixel away from the point,
    // so the tile's edges fall on whole screen pixels.
    void aPointLandsOnItsPixelOfItsTile_data() {
        // "world" is the point's pixel in the whole world at the row's zoom, and "shift" is how
        // far the view's centre lies from it. The shifts differ so that the point does not always
        // land in the middle.
        QTest::addColumn<LatLng>("point");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("world");
        QTest::addColumn<QPoint>("shift");
        QTest::newRow("Algiers at 13")
            << kAlgiers << 13.0 << QPointF(1066401.792, 818095.189178259) << QPoint(-150, -100);
        QTest::newRow("Sydney at 12") << LatLng{-33.8688, 151.2093} << 12.0
                                      << QPointF(964717.0082133333, 629242.3326656377) << QPoint(-200, -150);
        QTest::newRow("Rio de Janeiro at 8")
            << LatLng{-22.9068, -43.1729} << 8.0 << QPointF(24908.613404444444, 37053.80168755923)
            << QPoint(0, 0);
        QTest::newRow("Ouargla at 16") << LatLng{31.9539, 5.3249} << 16.0
                                       << QPointF(8636766.32632889, 6815648.552416023) << QPoint(-310, -90);
        // Between levels the nearest whole level's tiles are drawn, stretched.
        QTest::newRow("Algiers at 12.8")
            << kAlgiers << 12.8 << QPointF(1066401.792, 818095.189178259) * std::exp2(-0.2)
            << QPoint(120, 40);
        // World pixels double with each level, so the level 13 figures are scaled by 2^0.3.
        QTest::newRow("Algiers at 13.3")
            << kAlgiers << 13.3 << QPointF(1066401.792, 818095.189178259) * std::exp2(0.3) << QPoint(-80, 60);
    }
    void aPointLandsOnItsPixelOfItsTile() {
        QFETCH(LatLng, point);
        QFETCH(double, zoom);
        QFETCH(QPointF, world);
        QFETCH(QPoint, shift);
        const QSize size(800, 600);
        // For Algiers at 13 this is (1066401 - 150, 818095 - 100) = (1066251, 817995). Half the
        // view's size is whole as well, so the fraction of the point's position passes unchanged
        // to the screen.
        const QPointF centreWorld(std::floor(world.x()) + shift.x(), std::floor(world.y()) + shift.y());
        const LatLng centre = WebMercator::unproject(centreWorld, zoom);
        auto view = shownView(size, centre, zoom);
        QVERIFY(view);

        // In the same row this gives 400 + 1066401.792 - 1066251 = 550.792 across and about
        // 400.189 down.
        const QPointF expected = QPointF(size.width() / 2.0, size.height() / 2.0) + world - centreWorld;
        const QPointF pixel = view->pixelOf(point);
        QVERIFY2(std::abs(pixel.x() - expected.x()) < 1e-5 && std::abs(pixel.y() - expected.y()) < 1e-5,
                 qPrintable(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y())));
        // The way back from pixel to point must agree with the way there; the tolerance leaves
        // room for rounding only.
        QVERIFY(near(view->pointAt(pixel), point, 1e-9));

        const QImage frame = testing::settledFrame(*view);
        QVERIFY(!frame.isNull());
        // Both 12.8 and 13.3 round to level 13, the level whose tiles are expected on the screen.
        const int tileZoom = int(std::lround(zoom));
        // Brings the point to the level of the tiles. From zoom 12.8 it is stretched by 2^0.2,
        // back to 1066401.792 across, and 1066401 / 256 makes it column 4165.
        const QPointF tileWorld = world * std::exp2(tileZoom - zoom);
        const int tileX = int(tileWorld.x()) / WebMercator::kTileSize;
        const int tileY = int(tileWorld.y()) / WebMercator::kTileSize;
        // Rounded down, because the position 550.792 lies inside screen pixel 550.
        const QPoint at(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
        QCOMPARE(frame.pixelColor(at), testing::TileServer::colourOf(tileZoom, tileX, tileY));
        // Between levels the stretched tile edges do not fall on whole pixels, so the edge checks
        // below would have no exact place to look.
        if (zoom != tileZoom) return;

        // The point's offset in its tile: the tile begins exactly that far to
        // its left and above it, where its neighbours end.
        const int left = at.x() - int(std::floor(world.x() - tileX * WebMercator::kTileSize));
        const int top = at.y() - int(std::floor(world.y() - tileY * WebMercator::kTileSize));
        QCOMPARE(frame.pixelColor(left, at.y()), testing::TileServer::colourOf(tileZoom, tileX, tileY));
        // One pixel further left is already the last column of the neighbour. Together with the
        // check before it, this fixes the edge exactly: no gap, no overlap.
        QCOMPARE(frame.pixelColor(left - 1, at.y()),
                 testing::TileServer::colourOf(tileZoom, tileX - 1, tileY));
        QCOMPARE(frame.pixelColor(at.x(), top), testing::TileServer::colourOf(tileZoom, tileX, tileY));
        QCOMPARE(frame.pixelColor(at.x(), top - 1),
                 testing::TileServer::colourOf(tileZoom, tileX, tileY - 1));
    }

    // While the sharper tiles fail, the loaded tile of the level above stands in, stretched.
    void aMissingTileShowsItsLoadedParent() {
        auto view = shownView({512, 512}, kAlgiers, 12);
        QVERIFY(view);
        // Level 12 must have been loaded completely before the server begins to refuse, since its
        // tiles are the ones that stand in later.
        QVERIFY(!testing::settledFrame(*view).isNull());
        server_->setAllNotFound(true);
        view->setCamera(kAlgiers, 13);
        // Waits for the level 13 answers. Until they have failed, a frame could not tell a missing
        // tile from a late one.
        QTRY_VERIFY(view->showsFailure());
        const QImage frame = view->grab().toImage();
        const QPoint parent = WebMercator::tileOf(WebMercator::project(kAlgiers, 12));
        // A point of the parent tile away from its label and from the message in the middle.
        const QPointF inParent = QPointF(parent * WebMercator::kTileSize) + QPointF(250, 100);
        // The parent tile is drawn at twice its size here, so its point (250, 100) comes out near
        // pixel (338, 25) of the view.
        const QPoint at = view->pixelOf(WebMercator::unproject(inParent, 12)).toPoint();
        QVERIFY(view->rect().contains(at));
        QCOMPARE(frame.pixelColor(at), testing::TileServer::colourOf(12, parent.x(), parent.y()));
    }

    void aTapReportsItsPoint() {
        auto view = shownView({640, 480}, kAlgiers, 13);
        QVERIFY(view);
        QSignalSpy tapped(view.get(), &MapView::tapped);
        // Rounding to a whole pixel moves the click by up to half a pixel, so the report is
        // compared with Algiers within one pixel's degrees, and with pointAt() for that same pixel
        // much more closely.
        const QPoint onAlgiers = view->pixelOf(kAlgiers).toPoint();
        testing::click(view.get(), *view, onAlgiers);
        QCOMPARE(tapped.count(), 1);
        const auto reported = tapped.first().first().value<LatLng>();
        QVERIFY(near(reported, kAlgiers, degreesPerPixel(13)));
        QVERIFY(near(reported, view->pointAt(onAlgiers), 1e-12));

        // A click on a marker is the marker's, not the map's.
        QLabel* marker = squareMarker(Qt::red);
        view->addMarker(marker, kAlgiers);
        // The marker stands on its point and is 40 pixels high, so 20 pixels above the point is
        // its middle.
        testing::click(marker, *view, view->pixelOf(kAlgiers) - QPointF(0, 20));
        QCOMPARE(tapped.count(), 1);
    }

    // Interactive, the map follows the hand and the wheel; otherwise nothing
    // moves, and the wheel goes on to the page holding the map.
    void pointerInput_data() {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("interactive") << true;
        QTest::newRow("not interactive") << false;
    }
    void pointerInput() {
        QFETCH(bool, interactive);
        QWidget page;
        page.resize(600, 400);
        auto* scroll = new QScrollArea(&page);
        scroll->setGeometry(page.rect());
        auto* content = new QWidget;
        // Far taller than the page, so the scroll area has somewhere to go when a wheel turn is
        // passed on to it.
        content->setFixedSize(560, 1600);
        auto* view = new MapView(content);
        view->setGeometry(0, 100, 560, 320);
        view->setBackgroundColor(kMapTestBackground);
        // The scroll area takes over the content and with it the map, which is why neither is
        // deleted here.
        scroll->setWidget(content);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        view->setCamera(kAlgiers, 12);
        view->setInteractive(interactive);
        QSignalSpy tapped(view, &MapView::tapped);
        QSignalSpy dropped(view, &MapView::markerDropped);

        // Dragging the map.
        const QPointF from(200, 150);
        // The place under the hand before the drag. A map that follows the hand must have the same
        // place under it at the end, at (290, 110).
        const LatLng held = view->pointAt(from);
        testing::drag(view, *view, from, from + QPointF(90, -40));
        if (interactive) {
            QVERIFY(near(view->pointAt(from + QPointF(90, -40)), held, 1e-9));
        } else {
            QCOMPARE(view->center(), kAlgiers);
        }
        // The press and release of a drag must not count as a tap, whether or not the map moved.
        QCOMPARE(tapped.count(), 0);

        // Dragging a draggable marker: it lands where its foot was let go.
        QLabel* marker = squareMarker(Qt::red);
        // The foot is at (280, 200), so the marker covers y from 160 up to 200 and x from 260 up
        // to 300.
        view->addMarker(marker, view->pointAt({280, 200}), true);
        const LatLng placed = *view->markerPoint(marker);
        const LatLng cameraBefore = view->center();
        // The press is 15 pixels above the foot, and that distance is kept: letting go at (380,
        // 245) puts the foot at (380, 260).
        testing::drag(marker, *view, {280, 185}, {380, 245});
        // The marker's drag must not also drag the map beneath it.
        QCOMPARE(view->center(), cameraBefore);
        if (interactive) {
            QCOMPARE(dropped.count(), 1);
            QCOMPARE(dropped.first().at(0).value<QWidget*>(), marker);
            const auto point = dropped.first().at(1).value<LatLng>();
            QVERIFY(near(point, view->pointAt({380, 260}), 1e-9));
            QCOMPARE(*view->markerPoint(marker), point);
            QCOMPARE(marker->x() + marker->width() / 2, 380);
            // bottom() is the last row inside the widget, one above the foot, hence the + 1.
            QCOMPARE(marker->geometry().bottom() + 1, 260);
        } else {
            QCOMPARE(dropped.count(), 0);
            QCOMPARE(*view->markerPoint(marker), placed);
            QCOMPARE(marker->geometry().bottom() + 1, 200);
        }

        // The wheel: one notch zooms one level about the pointer.
        const QPointF pointer(420, 90);
        // Zooming about the pointer means that this place stays under it while everything else
        // moves.
        const LatLng under = view->pointAt(pointer);
        const double zoomBefore = view->zoom();
        const int scrolled = scroll->verticalScrollBar()->value();
        // An angle of -120 is one full notch towards the user: the map zooms out a level, or the
        // page scrolls down.
        testing::turnWheel(view, pointer, -120);
        if (interactive) {
            QTRY_VERIFY(!view->animating());
            QCOMPARE(view->zoom(), zoomBefore - 1);
            QVERIFY(near(view->pointAt(pointer), under, 1e-9));
            // A turn that the map has used must not scroll the page as well.
            QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
            // A high-resolution wheel turns part of a notch.
            testing::turnWheel(view, pointer, 60);
            QTRY_VERIFY(!view->animating());
            // Half a notch forward adds half a level to the one taken away before: -1 + 0.5 =
            // -0.5.
            QCOMPARE(view->zoom(), zoomBefore - 0.5);
        } else {
            QVERIFY(!view->animating());
            QCOMPARE(view->zoom(), zoomBefore);
            // The map ignored the turn, so it went up to the scroll area, which moved down.
            QVERIFY(scroll->verticalScrollBar()->value() > scrolled);
        }
    }

    void fitCameraKeepsThePaddingAtTheLargestWholeZoom_data() {
        QTest::addColumn<QList<LatLng>>("points");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("padding");
        QTest::newRow("a delivery across the region")
            << QList<LatLng>{kAlgiers, kOran} << QSize(700, 400) << 50;
        QTest::newRow("a street apart")
            << QList<LatLng>{{36.7525, 3.0420}, {36.7538, 3.0433}} << QSize(700, 400) << 50;
        QTest::newRow("north to south in a wide view")
            << QList<LatLng>{kAlgiers, {30.0, 3.2}} << QSize(800, 300) << 50;
        QTest::newRow("three points over the sea")
            << QList<LatLng>{kAlgiers, {48.8566, 2.3522}, {41.9028, 12.4964}} << QSize(1280, 800) << 20;
        // Two equal points have no extent and would fit at any zoom, so the upper limit decides.
        QTest::newRow("one place twice") << QList<LatLng>{kAlgiers, kAlgiers} << QSize(700, 400) << 50;
        // A padding of 50 on both sides takes 100 pixels from a view of 90, so no zoom can satisfy
        // it and the lowest is expected.
        QTest::newRow("no room inside the padding") << QList<LatLng>{kAlgiers, kOran} << QSize(90, 90) << 50;
    }
    void fitCameraKeepsThePaddingAtTheLargestWholeZoom() {
        QFETCH(QList<LatLng>, points);
        QFETCH(QSize, size);
        QFETCH(int, padding);
        MapView view;
        view.resize(size);
        const MapView::Camera camera = view.fitCamera(points, padding);
        QCOMPARE(camera.zoom, std::floor(camera.zoom));
        QVERIFY(camera.zoom >= MapView::kMinZoom && camera.zoom <= MapView::kMaxZoom);
        // Tells whether the points stay inside the padding at a zoom, with the centre of the fit.
        // It moves the view's camera to find out, so the view is not left as it was.
        const auto inside = [&](double zoom) {
            view.setCamera(camera.center, zoom);
            for (const LatLng& point : points) {
                const QPointF pixel = view.pixelOf(point);
                // A point may lie exactly on the padding's edge, and the small allowance keeps
                // rounding from putting it outside.
                if (pixel.x() < padding - 1e-6 || pixel.x() > size.width() - padding + 1e-6 ||
                    pixel.y() < padding - 1e-6 || pixel.y() > size.height() - padding + 1e-6)
                    return false;
            }
            return true;
        };
        if (size.width() <= 2 * padding) {
            QCOMPARE(camera.zoom, MapView::kMinZoom);
            return;
        }
        QVERIFY(inside(camera.zoom));
        if (points.first() == points.last() && points.size() == 2) {
            QCOMPARE(camera.zoom, MapView::kMaxZoom);
            QVERIFY(near(camera.center, kAlgiers, 1e-9));
        } else {
            // One level closer must push a point out, which shows that the fit is the largest. The
            // row has to fit below kMaxZoom for this, since setCamera() clamps and would otherwise
            // test the same level again.
            QVERIFY(!inside(camera.zoom + 1));
        }
    }

    void fitBoundsAnimatesToTheFit() {
        auto view = shownView({700, 400}, kAlgiers, 10);
        QVERIFY(view);
        // Only works out the camera and leaves the view in place, so it can serve as the target
        // that the animation is measured against.
        const MapView::Camera fit = view->fitCamera({kAlgiers, kOran}, 50);
        // With no points there is nothing to fit: the call is ignored and no animation starts.
        view->fitBounds({}, 50);
        QVERIFY(!view->animating());
        view->fitBounds({kAlgiers, kOran}, 50);
        QVERIFY(view->animating());
        QTRY_VERIFY(!view->animating());
        QCOMPARE(view->zoom(), fit.zoom);
        QVERIFY(near(view->center(), fit.center, 1e-12));
    }

    void animationsPassThroughAndLandExactly() {
        auto view = shownView({400, 300}, kAlgiers, 10);
        QVERIFY(view);
        QList<double> zooms;
        // Collects the zoom at each camera change, to look later at the way and not just at the
        // end. The view as context object ends the connection along with it.
        connect(view.get(), &MapView::cameraChanged, view.get(), [&] { zooms << view->zoom(); });
        view->animateTo(kOran, 14);
        QVERIFY(view->animating());
        QTRY_VERIFY(!view->animating());
        // Compared without a tolerance: the last step has to set the target itself and not a value
        // computed close to it.
        QCOMPARE(view->center(), kOran);
        QCOMPARE(view->zoom(), 14.0);
        // At least one step in between shows that the camera travelled and did not jump.
        QVERIFY(std::any_of(zooms.cbegin(), zooms.cend(),
                            [](double zoom) { return zoom > 10.5 && zoom < 13.5; }));
        // The zoom may not swing back or overshoot on its way from 10 to 14.
        QVERIFY(std::is_sorted(zooms.cbegin(), zooms.cend()));

        // A later move replaces a running one; without a zoom it keeps the
        // zoom the running one was heading for.
        view->animateTo(kAlgiers, 16);
        // Lets the first move get under way, so that its current zoom differs from 16 when the
        // second one replaces it.
        QTest::qWait(100);
        const LatLng third{35.0, 1.0};
        view->animateTo(third);
        QTRY_VERIFY(!view->animating());
        QCOMPARE(view->center(), third);
        QCOMPARE(view->zoom(), 16.0);

        // Moves are clamped to the map's levels.
        view->setCamera(kAlgiers, 42);
        QCOMPARE(view->zoom(), MapView::kMaxZoom);
    }

    void markersStandOnTheirPoints() {
        auto view = shownView({500, 400}, kAlgiers, 9);
        QVERIFY(view);
        QLabel* store = squareMarker(Qt::blue);
        view->addMarker(store, kOran);
        // The foot is the middle of the lower edge, counted as the first row below the widget.
        const auto footOf = [](QWidget* marker) {
            return QPoint(marker->x() + marker->width() / 2, marker->y() + marker->height());
        };
        QCOMPARE(footOf(store), view->pixelOf(kOran).toPoint());
        view->animateTo(kAlgiers, 10);
        QTRY_VERIFY(!view->animating());
        // The marker is placed again as the camera moves, so it still stands on its point after
        // the animation.
        QCOMPARE(footOf(store), view->pixelOf(kOran).toPoint());
        view->moveMarker(store, kAlgiers);
        // No event loop runs between the move and this check, so the marker must be placed within
        // moveMarker() itself.
        QCOMPARE(footOf(store), view->pixelOf(kAlgiers).toPoint());
        QCOMPARE(*view->markerPoint(store), kAlgiers);

        // A QPointer becomes null when its object is destroyed, so the next check shows that
        // removeMarker() deletes the label at once and not later.
        QPointer<QLabel> removed = store;
        view->removeMarker(store);
        QVERIFY(removed.isNull());
        // The pointer is null by now, and asking for the point of an unknown marker gives no value
        // instead of failing.
        QVERIFY(!view->markerPoint(removed).has_value());
        // A marker its owner deletes leaves the map too.
        QLabel* other = squareMarker(Qt::green);
        view->addMarker(other, kAlgiers);
        delete other;
        // Placing the markers again must not reach the deleted one.
        view->setCamera(kOran, 9);
    }

    void attributionStaysAtTheEndCornerAboveMarkers_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void attributionStaysAtTheEndCornerAboveMarkers() {
        QFETCH(Qt::LayoutDirection, direction);
        auto view = shownView({500, 320}, kAlgiers, 6);
        QVERIFY(view);
        view->setLayoutDirection(direction);
        // Found by its object name, so renaming the label breaks this test even when nothing
        // changes on the screen.
        auto* label = view->findChild<QLabel*>(QStringLiteral("mapAttribution"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("© OpenStreetMap contributors"));
        QCOMPARE(label->text(), view->tiles().attribution());
        QVERIFY(label->isVisible());
        // bottom() is the last row inside the label, which is height - 1 when it touches the
        // view's lower edge.
        QCOMPARE(label->geometry().bottom(), view->height() - 1);
        const bool atRight = direction == Qt::LeftToRight;
        // Left to right, the label must end at the view's last column; right to left, it must
        // begin at column 0.
        QCOMPARE(atRight ? label->geometry().right() : label->geometry().left(),
                 atRight ? view->width() - 1 : 0);

        // A marker standing in the corner is drawn under the credit.
        const QPoint corner =
            atRight ? QPoint(view->width() - 12, view->height()) : QPoint(12, view->height());
        // The marker's middle is 12 pixels from the side, so its body of 40 reaches past the edge,
        // and its foot is on the lower border.
        view->addMarker(squareMarker(Qt::red), view->pointAt(corner));
        const QImage frame = view->grab().toImage();
        // 30 pixels up shows the marker above the credit, which proves that it is there at all. 4
        // pixels up the credit must cover it. This holds as long as the credit is less than 30
        // pixels high.
        QCOMPARE(frame.pixelColor(corner.x(), view->height() - 30), QColor(Qt::red));
        QVERIFY(frame.pixelColor(corner.x(), view->height() - 4) != QColor(Qt::red));
        // The credit stays after a resize.
        view->resize(420, 280);
        QCOMPARE(label->geometry().bottom(), view->height() - 1);
    }

    void tilesThatFailShowTheMessage_data() {
        QTest::addColumn<bool>("allFail");
        QTest::newRow("every tile") << true;
        QTest::newRow("one tile of four") << false;
    }
    void tilesThatFailShowTheMessage() {
        QFETCH(bool, allFail);
        if (allFail) {
            server_->setAllNotFound(true);
        } else {
            // Level 1 has two columns and two rows, and this is the tile at the upper left.
            server_->setNotFound(1, 0, 0);
        }
        // Both spies are set before the view exists, so no answer comes too early to be counted.
        QSignalSpy failed(&MapTileLayer::instance(), &MapTileLayer::tileFailed);
        QSignalSpy loaded(&MapTileLayer::instance(), &MapTileLayer::tileLoaded);
        // At zoom 1 the whole world is 512 x 512 pixels and fills this view exactly, so four tiles
        // are asked for.
        auto view = shownView({512, 512}, {0, 0}, 1);
        QVERIFY(view);
        QTRY_COMPARE(failed.count(), allFail ? 4 : 1);
        QTRY_COMPARE(loaded.count(), allFail ? 0 : 3);
        QCOMPARE(server_->requests(), 4);
        const QImage frame = view->grab().toImage();
        QCOMPARE(view->showsFailure(), allFail);
        // The failed tile stays grey (here the test's background).
        QCOMPARE(frame.pixelColor(10, 10), kMapTestBackground);
        // x and y are both beyond 256, so this pixel lies in the lower right tile, which did load.
        if (!allFail) QCOMPARE(frame.pixelColor(500, 300), testing::TileServer::colourOf(1, 1, 1));
        // The message draws in the middle, only when nothing could load.
        int messagePixels = 0;
        // A band of 312 x 112 pixels around the centre (256, 256), where the message is expected.
        for (int y = 200; y < 312; ++y) {
            for (int x = 100; x < 412; ++x) {
                const QColor colour = frame.pixelColor(x, y);
                // Grey has nearly equal channels, and below 160 it is dark enough for text. The
                // magenta background cannot count: its red and green are 255 apart.
                const bool darkGrey = std::abs(colour.red() - colour.green()) < 8 &&
                                      std::abs(colour.green() - colour.blue()) < 8 && colour.red() < 160;
                messagePixels += darkGrey;
            }
        }
        // A threshold instead of an exact count leaves room for smoothed letter edges and for a
        // few stray dark pixels on a map without a message.
        QCOMPARE(messagePixels > 20, allFail);
        // Failed tiles are not asked again at once.
        view->grab();
        // The extra frame found its failed tiles again and must have left them alone, so the count
        // is still one request per tile.
        QCOMPARE(server_->requests(), 4);
    }

    void aStalledTileLeavesGreyWithoutMessage() {
        // At zoom 0 this tile is the whole world, so the view has nothing else to show.
        server_->setStalled(0, 0, 0);
        {
            auto view = shownView({256, 256}, {0, 0}, 0);
            QVERIFY(view);
            // Waits until the request has reached the server, so the tile is known to be pending
            // and not just queued.
            QTRY_COMPARE(server_->requests(0, 0, 0), 1);
            QTest::qWait(200);
            const QImage frame = view->grab().toImage();
            QCOMPARE(frame.pixelColor(128, 40), kMapTestBackground);
            // Waiting is not failing: without an answer the message must stay away.
            QVERIFY(!view->showsFailure());
        }
        // The map went while its tile was still coming: the answer finds no one.
        QTest::qWait(20);
    }

    void readyComesOnceAfterTheFirstFrame() {
        MapView view;
        view.resize(300, 200);
        QSignalSpy ready(&view, &MapView::ready);
        QTest::qWait(20);
        // A view that has never been shown has painted nothing, so it may not report itself ready
        // even after the event loop has run.
        QCOMPARE(ready.count(), 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(ready.count(), 1);
        // The resize, the new camera and the grab each call for another frame, and none of them
        // may send the signal again.
        view.resize(400, 300);
        view.setCamera(kAlgiers, 8);
        view.grab();
        QTest::qWait(50);
        QCOMPARE(ready.count(), 1);
    }
};

QTEST_MAIN(MapViewTest)
#include "tst_map_view.moc"
