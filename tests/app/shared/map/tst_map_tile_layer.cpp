/*
 * Drives the shared MapTileLayer through tile() and its tileLoaded and tileFailed signals, while a
 * tile server on loopback counts what it is asked. A first tile() returns a null image and queues
 * a download; once the signal has come, a later tile() returns the picture from what the layer
 * holds. Each test starts with an empty disk folder, a new server and new services, in that order.
 * The last test stops the server and the services and starts only the services again, to show what
 * the disk alone provides.
 */
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "interceptors/web_service_settings.h"
#include "shared/map/map_tile_layer.h"
#include "shared/map/map_view.h"
#include "shared/map/web_mercator.h"
#include "tests/app/shared/map/map_test_support.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/tile_server.h"

// The app's tile layer over a loopback tile server: what it asks, how it
// queues, what it keeps on disk.
class MapTileLayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TileServer> server_;
    // The services come after the server among the members, so they are destroyed before it.
    std::unique_ptr<testing::AppServicesFixture> services_;

    // The address has to be in the settings before the services are built on them. This is apart
    // from init() because the restart test calls it a second time, for a server that no longer
    // runs.
    void startServices(const QString& addressTemplate) {
        WebServiceSettings::setValues(QMap<QString, QString>{{"services/mapTiles", addressTemplate}});
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
    }

private slots:
    // Must come before init() first asks for the folder and deletes it: in test mode
    // QStandardPaths answers with places apart from the user's own, so no real tiles are removed.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        // A tile left by an earlier test would be drawn from the disk, and the request counts
        // below would come out too low.
        QDir(MapTileLayer::defaultFolder()).removeRecursively();
        server_ = std::make_unique<testing::TileServer>();
        startServices(server_->addressTemplate());
    }
    void cleanup() {
        // The services go first, so nothing of theirs is still asking when the server disappears.
        services_.reset();
        server_.reset();
        // The settings outlive the fixture. This takes the address of the stopped server out of
        // them again.
        WebServiceSettings::setValues(std::nullopt);
    }

    void tilesAreAskedByTheirAddressWithTheAppsName() {
        MapTileLayer& layer = MapTileLayer::instance();
        QCOMPARE(layer.addressOf({3, 4, 5}), server_->addressTemplate().replace("{z}/{x}/{y}", "3/4/5"));
        // The spy is in place before the tile is asked for, so the signal cannot be missed.
        QSignalSpy loaded(&layer, &MapTileLayer::tileLoaded);
        QVERIFY(layer.tile({3, 4, 5}).isNull());
        // tile() does not block. The download goes on in the event loop, which wait() runs until
        // the signal comes or its time is up.
        QVERIFY(loaded.wait());
        // The parentheses keep the commas inside the braces from being taken for further macro
        // arguments.
        QCOMPARE(loaded.first().first().value<TileId>(), (TileId{3, 4, 5}));
        // This is the second tile() call for the same tile. It now returns the picture, and the
        // count below shows that it caused no further request.
        QCOMPARE(layer.tile({3, 4, 5}).pixelColor(10, 10), testing::TileServer::colourOf(3, 4, 5));
        QCOMPARE(server_->requests(3, 4, 5), 1);
        QCOMPARE(server_->lastUserAgent(), WebServiceSettings::userAgent());
        // The comparison above would also hold for two empty names, so the beginning is checked as
        // a literal.
        QVERIFY(server_->lastUserAgent().startsWith("TavokQuilm"));
    }

    void aFailedTileIsNotAskedAgainAtOnce() {
        MapTileLayer& layer = MapTileLayer::instance();
        server_->setNotFound(2, 1, 1);
        QSignalSpy failed(&layer, &MapTileLayer::tileFailed);
        QVERIFY(layer.tile({2, 1, 1}).isNull());
        // A tile still on its way is not a failed one. Both give a null image, and failed() is
        // what tells them apart.
        QVERIFY(!layer.failed({2, 1, 1}));
        QVERIFY(failed.wait());
        QVERIFY(layer.failed({2, 1, 1}));
        // Stands for five repaints. Each must get its null image without putting the tile back in
        // the queue.
        for (int frame = 0; frame < 5; ++frame) QVERIFY(layer.tile({2, 1, 1}).isNull());
        // A repeated request would need a moment to reach the server, so the count is read only
        // after a pause.
        QTest::qWait(100);
        QCOMPARE(server_->requests(2, 1, 1), 1);
        // Its neighbour loads as usual.
        QSignalSpy loaded(&layer, &MapTileLayer::tileLoaded);
        layer.tile({2, 1, 2});
        QVERIFY(loaded.wait());
        QVERIFY(!layer.failed({2, 1, 2}));
    }

    // A few downloads at a time; the others wait, and the newest asked goes first.
    void downloadsAreFewAtATimeNewestFirst() {
        MapTileLayer& layer = MapTileLayer::instance();
        // A stalled tile gets no answer and so keeps its place. All places but one are taken this
        // way, which makes the order of the next downloads visible.
        for (int x = 0; x < MapTileLayer::kMaxDownloads - 1; ++x) {
            server_->setStalled(5, x, 0);
            layer.tile({5, x, 0});
        }
        QSignalSpy loaded(&layer, &MapTileLayer::tileLoaded);
        // One place is free: the first of these starts at once, the two others wait.
        layer.tile({5, 10, 0});
        layer.tile({5, 11, 0});
        layer.tile({5, 12, 0});
        // With a single free place the downloads run one after another, so the order in which they
        // finish is the order in which they started: 10 at once, then 12 as the newest, then 11.
        QTRY_COMPARE(loaded.count(), 3);
        QCOMPARE(loaded.at(0).first().value<TileId>(), (TileId{5, 10, 0}));
        QCOMPARE(loaded.at(1).first().value<TileId>(), (TileId{5, 12, 0}));
        QCOMPARE(loaded.at(2).first().value<TileId>(), (TileId{5, 11, 0}));
        // The kMaxDownloads - 1 stalled tiles were asked for as well, and with the three loaded
        // ones that makes kMaxDownloads + 2.
        QCOMPARE(server_->requests(), MapTileLayer::kMaxDownloads + 2);

        // With every place taken by a stalled tile nothing more is asked.
        server_->setStalled(5, 20, 0);
        // Takes the last free place and holds it, so the tile after it can only wait.
        layer.tile({5, 20, 0});
        layer.tile({5, 21, 0});
        QTest::qWait(200);
        QCOMPARE(server_->requests(5, 21, 0), 0);
    }

    // Tiles seen once draw after a restart with the tile server gone.
    void aRestartDrawsFromTheDiskWithoutTheServer() {
        // Kept as a copy, since the server is gone by the time the second start needs the same
        // address.
        const QString addressTemplate = server_->addressTemplate();
        const LatLng algiers{36.75, 3.06};
        {
            MapView view;
            view.setBackgroundColor(testing::kMapTestBackground);
            view.resize(512, 400);
            view.setCamera(algiers, 11);
            // The frame counts as settled when no background shows on the coarse grid, so by now
            // the visible tiles have been loaded and can be found again after the restart.
            QVERIFY(!testing::settledFrame(view).isNull());
        }
        // A view of 512 x 400 pixels over tiles of 256 touches at least two columns and two rows,
        // hence four requests or more.
        QVERIFY(server_->requests() >= 4);
        services_.reset();
        server_.reset();

        startServices(addressTemplate);
        MapView view;
        view.setBackgroundColor(testing::kMapTestBackground);
        view.resize(512, 400);
        view.setCamera(algiers, 11);
        // Grabbed once, with no waiting and no event loop in between: the tiles have to come from
        // the disk during this very paint.
        const QImage frame = view.grab().toImage();
        const QPoint tile = WebMercator::tileOf(WebMercator::project(algiers, 11));
        // The colour is worked out from the tile's level and position, so a wrong tile at this
        // spot would fail, and not just a missing one.
        QCOMPARE(frame.pixelColor(view.pixelOf(algiers).toPoint()),
                 testing::TileServer::colourOf(11, tile.x(), tile.y()));
        for (int y = 0; y < frame.height(); y += 16)
            for (int x = 0; x < frame.width(); x += 16)
                QVERIFY(frame.pixelColor(x, y) != testing::kMapTestBackground);
        QVERIFY(!view.showsFailure());
    }
};

// The restart test paints a widget, so this needs the full application and not the core one.
QTEST_MAIN(MapTileLayerTest)
#include "tst_map_tile_layer.moc"
