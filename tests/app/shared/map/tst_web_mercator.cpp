/*
 * Checks the Web Mercator arithmetic that turns a latitude and longitude into world pixels at a
 * zoom, pixels into tile numbers, and pixels back into a point. Tile rows and fixed pixels pin
 * down the forward direction, and the round trip then checks the inverse against it. The calls
 * share no state, so the tests run in any order.
 */
#include <QtTest>
#include <cmath>

#include "shared/map/web_mercator.h"

Q_DECLARE_METATYPE(LatLng)

// The projection of the slippy-map tiles against independently known values.
class WebMercatorTest : public QObject {
    Q_OBJECT

private slots:
    void pointsFallInTheirTiles_data() {
        QTest::addColumn<LatLng>("point");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("tile");
        QTest::newRow("the whole world") << LatLng{48.8566, 2.3522} << 0 << QPoint(0, 0);
        // At zoom 12 a side has 4096 tiles, numbered 0 to 4095, so the two corners check both ends
        // of the range.
        QTest::newRow("north-west corner") << LatLng{85.0511, -180} << 12 << QPoint(0, 0);
        QTest::newRow("south-east corner") << LatLng{-85.0511, 179.9999} << 12 << QPoint(4095, 4095);
        // The origin is where the four tiles of zoom 1 meet: it belongs to the south-east one.
        QTest::newRow("origin") << LatLng{0, 0} << 1 << QPoint(1, 1);
        // Just west of Greenwich: (180 - 0.1278) / 360 * 1024 = 511.6, so the column is 511 and
        // not 512.
        QTest::newRow("London") << LatLng{51.5074, -0.1278} << 10 << QPoint(511, 340);
        QTest::newRow("Algiers") << LatLng{36.75, 3.06} << 13 << QPoint(4165, 3195);
        QTest::newRow("Sydney") << LatLng{-33.8688, 151.2093} << 12 << QPoint(3768, 2457);
        QTest::newRow("Rio de Janeiro") << LatLng{-22.9068, -43.1729} << 8 << QPoint(97, 144);
        QTest::newRow("Ouargla") << LatLng{31.9539, 5.3249} << 16 << QPoint(33737, 26623);
        // The column still follows the longitude, (10 + 180) / 360 * 32 = 16.9, while the row is
        // held at 0 instead of going negative.
        QTest::newRow("beyond the north limit") << LatLng{89.9, 10} << 5 << QPoint(16, 0);
        QTest::newRow("near the south limit") << LatLng{-85, 10} << 5 << QPoint(16, 31);
    }
    void pointsFallInTheirTiles() {
        QFETCH(LatLng, point);
        QFETCH(int, zoom);
        QFETCH(QPoint, tile);
        QCOMPARE(WebMercator::tileOf(WebMercator::project(point, zoom)), tile);
    }

    // EPSG:3857 puts latitude 45 at 5621521.486 m north of the equator, on a
    // world 2 * 20037508.343 m high: a known pixel of the 256-pixel world.
    void metresOfTheStandardProjection() {
        const QPointF pixel = WebMercator::project({45, 90}, 0);
        // Longitude 90 lies three quarters across the world: (90 + 180) / 360 * 256 = 192.
        QVERIFY(std::abs(pixel.x() - 192) < 1e-9);
        // Pixel rows grow southwards from the top, with the equator at 128. The northing is about
        // 0.2806 of the half height, or 35.91 pixels, which gives y = 92.09.
        QVERIFY(std::abs(pixel.y() - (128 - 5621521.486192066 / 20037508.342789244 * 128)) < 1e-6);
        // Fractional zooms scale the world continuously.
        const QPointF zoomed = WebMercator::project({45, 90}, 2.5);
        QVERIFY(std::abs(zoomed.x() - 192 * std::exp2(2.5)) < 1e-9);
        QCOMPARE(WebMercator::project({WebMercator::kMaxLatitude, -180}, 3), QPointF(0, 0));
        // Beyond its limits the projection holds to them.
        QCOMPARE(WebMercator::project({-89.9, 10}, 5),
                 WebMercator::project({-WebMercator::kMaxLatitude, 10}, 5));
    }

    void unprojectUndoesProject_data() {
        QTest::addColumn<LatLng>("point");
        QTest::addColumn<double>("zoom");
        QTest::newRow("pin at 16") << LatLng{33.3675560790354, 6.851683284051655} << 16.0;
        QTest::newRow("south-west at 0") << LatLng{-60.5, -120.25} << 0.0;
        QTest::newRow("fractional zoom") << LatLng{36.75, 3.06} << 13.37;
        // One tile short of nothing is left here: the point is a hair from the antimeridian and
        // the equator, on a world 256 * 524288 = 134217728 pixels wide.
        QTest::newRow("deepest zoom") << LatLng{-0.000001, 179.999999} << 19.0;
    }
    void unprojectUndoesProject() {
        QFETCH(LatLng, point);
        QFETCH(double, zoom);
        const LatLng back = WebMercator::unproject(WebMercator::project(point, zoom), zoom);
        QVERIFY2(std::abs(back.latitude - point.latitude) < 1e-9, qPrintable(QString::number(back.latitude)));
        QVERIFY2(std::abs(back.longitude - point.longitude) < 1e-9,
                 qPrintable(QString::number(back.longitude)));
    }

    void tilesPerSide() {
        QCOMPARE(WebMercator::tilesPerSide(0), 1);
        QCOMPARE(WebMercator::tilesPerSide(13), 8192);
        QCOMPARE(WebMercator::tilesPerSide(19), 524288);
    }
};

// Plain arithmetic needs no application object, hence the appless main.
QTEST_APPLESS_MAIN(WebMercatorTest)
#include "tst_web_mercator.moc"
