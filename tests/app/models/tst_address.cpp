/*
 * Checks how Address is written to and read from stored documents, when it counts as empty, when
 * two of them are equal, and how IP lookup answers and incomplete location data become points. The
 * table tests pair a _data slot that fills the rows with the slot of the same name that fetches
 * one row per run. No test depends on another, since the class holds no state. Failure differs by
 * reader: Address::fromJson and fromIP2Location raise FormatError, MyGeoPoint::fromJson gives an
 * empty optional, and MyLocationData falls back to a default point.
 */
#include <QtTest>

#include "models/address.h"
#include "models/json_reader.h"
#include "models/my_geo_point.h"
#include "models/my_location_data.h"

using namespace Qt::Literals::StringLiterals;
using engine::GeoPoint;

// The table in geoPointFromJson_data has this optional as a column. An empty one is the expected
// result for a value that is no point.
Q_DECLARE_METATYPE(std::optional<GeoPoint>)

namespace {

// Wraps a GeoPoint as a database value, in contrast to the lat/lng maps of other rows.
// Address::fromJson accepts both forms.
QVariant point(double latitude, double longitude) {
    return QVariant::fromValue(GeoPoint{latitude, longitude});
}

// Only part of the breakdown is filled in, so the remaining keys are written as null. The place id
// is above 2^31 - 1 = 2,147,483,647 and would be damaged by any step that went through a 32-bit
// int.
Address nominatim() {
    return Address{.geopoint = {36.75, 3.05},
                   .place_id = 2'147'483'648'123,
                   .osm_id = 77,
                   .display_name = u"Rue Didouche Mourad, Alger"_s,
                   .state = u"Alger"_s,
                   .country = u"Algérie"_s,
                   .country_code = u"dz"_s,
                   .city = u"Alger"_s,
                   .road = u"Rue Didouche Mourad"_s,
                   .waterway = u"Oued"_s};
}

}  // namespace

class AddressTest : public QObject {
    Q_OBJECT

private slots:
    // The order can be checked only on the JsonMap: toMap() gives a QVariantMap, which sorts its
    // keys. Fields without a value are written too, so the count is 54 even for an address with
    // almost nothing filled in.
    void jsonHasEveryKeyInOrder() {
        const JsonMap json = Address::empty().json();
        const QStringList keys = json.keys();
        QCOMPARE(keys.size(), 54);
        QCOMPARE(keys.mid(0, 4), QStringList({"place_id", "osm_id", "firstLine", "display_name"}));
        QCOMPARE(keys.indexOf("geopoint"), keys.indexOf("country_code") + 1);
        QCOMPARE(keys.indexOf("region"), keys.indexOf("geopoint") + 1);
        QCOMPARE(keys.last(), u"waterway"_s);

        QCOMPARE(json.value("place_id"), QVariant(qlonglong(0)));
        QCOMPARE(json.value("geopoint").value<GeoPoint>(), GeoPoint{});
        int nulls = 0;
        // Adds 1 for a key that holds nullptr. Of the 54 keys only place_id and geopoint have a
        // value in the placeholder, which leaves 52; osm_id is null there, not 0.
        for (const QString& key : keys) nulls += json.value(key).typeId() == QMetaType::Nullptr;
        QCOMPARE(nulls, 52);
    }

    void roundTrip_data() {
        QTest::addColumn<Address>("address");
        QTest::newRow("placeholder") << Address::empty();
        QTest::newRow("nominatim") << nominatim();
        // Has place id 0 like the placeholder but a point away from (0, 0), so isEmpty() must be
        // false both before and after reading.
        QTest::newRow("ip located") << Address{.geopoint = {36.7, 3.1},
                                               .place_id = 0,
                                               .osm_id = 0,
                                               .firstLine = u"Djezzy"_s,
                                               .postcode = u"16000"_s,
                                               .district = u"Sidi M'Hamed"_s};
    }
    void roundTrip() {
        QFETCH(Address, address);
        const QVariantMap stored = address.json().toMap();
        const Address read = Address::fromJson(stored);
        // Compared through json() because == is already satisfied by a matching place id and would
        // miss a field lost on the way.
        QCOMPARE(read.json(), address.json());
        QCOMPARE(read.isEmpty(), address.isEmpty());
    }

    void readsTheBreakdownByKey() {
        const Address read = Address::fromJson(nominatim().json().toMap());
        QCOMPARE(read.place_id, std::optional<qint64>(2'147'483'648'123));
        QCOMPARE(read.city, std::optional(u"Alger"_s));
        QCOMPARE(read.waterway, std::optional(u"Oued"_s));
        // A key written as null comes back as an absent optional, not as an empty string.
        QCOMPARE(read.town, std::nullopt);
        QCOMPARE(read.latlng(), (LatLng{36.75, 3.05}));
    }

    // A stored point may be a plain map as long as both coordinates are doubles; the row "integer
    // coordinate" below fails for an int latitude. The int 5 is fine for place_id, which takes
    // whole numbers.
    void pointMapWithRealCoordinatesReads() {
        const QVariantMap stored{{"place_id", 5}, {"geopoint", QVariantMap{{"lat", 36.5}, {"lng", 3.25}}}};
        QCOMPARE(Address::fromJson(stored).geopoint, (GeoPoint{36.5, 3.25}));
    }

    // Each row has a single fault, so nothing else can cause the exception; the last three carry a
    // valid point for that reason. The point is required and null counts as missing, while other
    // keys may be absent but not of another type.
    void malformedFails_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::newRow("no point") << QVariantMap{{"place_id", 1}};
        QTest::newRow("null point") << QVariantMap{{"geopoint", QVariant::fromValue(nullptr)}};
        QTest::newRow("point as text") << QVariantMap{{"geopoint", "36.7,3.1"}};
        QTest::newRow("integer coordinate")
            << QVariantMap{{"geopoint", QVariantMap{{"lat", 36}, {"lng", 3.1}}}};
        QTest::newRow("place id as text") << QVariantMap{{"geopoint", point(1, 2)}, {"place_id", "12"}};
        // The value is whole, but the variant holds a double, and it is the type that decides.
        QTest::newRow("place id as real") << QVariantMap{{"geopoint", point(1, 2)}, {"place_id", 12.0}};
        QTest::newRow("city as number") << QVariantMap{{"geopoint", point(1, 2)}, {"city", 16}};
    }
    void malformedFails() {
        QFETCH(QVariantMap, stored);
        QVERIFY_THROWS_EXCEPTION(FormatError, Address::fromJson(stored));
    }

    // Empty needs three things together: place id 0, osm id 0 or null, and the point (0, 0). An
    // absent place id is not the same as 0, so the row "no place id" is not empty.
    void emptiness_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("empty");
        QTest::newRow("ids 0 at (0, 0)")
            << QVariantMap{{"place_id", 0}, {"osm_id", 0}, {"geopoint", point(0, 0)}} << true;
        QTest::newRow("written placeholder, osm id null") << Address::empty().json().toMap() << true;
        QTest::newRow("ids 0 elsewhere")
            << QVariantMap{{"place_id", 0}, {"osm_id", 0}, {"geopoint", point(36.7, 3.1)}} << false;
        QTest::newRow("no place id") << QVariantMap{{"osm_id", 0}, {"geopoint", point(0, 0)}} << false;
        QTest::newRow("osm id set") << QVariantMap{{"place_id", 0}, {"osm_id", 9}, {"geopoint", point(0, 0)}}
                                    << false;
    }
    void emptiness() {
        QFETCH(QVariantMap, stored);
        QFETCH(bool, empty);
        const Address address = Address::fromJson(stored);
        QCOMPARE(address.isEmpty(), empty);
        QCOMPARE(address.isNotEmpty(), !empty);
    }

    // The rows follow a chain of rules. Place ids that match settle it, and so do two absent ones
    // when osm ids are present. With different place ids the same point is enough. With no ids on
    // either side, both display_name and the point must match.
    void equality_data() {
        QTest::addColumn<Address>("a");
        QTest::addColumn<Address>("b");
        QTest::addColumn<bool>("equal");
        // The points and the osm ids 5 and 6 all differ, so only the shared place id 0 can make
        // these two equal.
        QTest::newRow("place ids both 0, points differ")
            << Address{.geopoint = {1, 1}, .place_id = 0, .osm_id = 5}
            << Address{.geopoint = {2, 2}, .place_id = 0, .osm_id = 6} << true;
        QTest::newRow("both place ids absent")
            << Address{.geopoint = {1, 1}, .osm_id = 5} << Address{.geopoint = {2, 2}, .osm_id = 6} << true;
        QTest::newRow("same point only") << Address{.geopoint = {1, 1}, .place_id = 1, .osm_id = 5}
                                         << Address{.geopoint = {1, 1}, .place_id = 2, .osm_id = 6} << true;
        QTest::newRow("nothing shared") << Address{.geopoint = {1, 1}, .place_id = 1, .osm_id = 5}
                                        << Address{.geopoint = {2, 1}, .place_id = 2, .osm_id = 6} << false;
        // Typed where no lookup could be made: no ids, so the text and the point decide.
        const Address typed{.geopoint = {1, 1}, .display_name = QStringLiteral("12 rue Larbi Ben M'hidi")};
        // Each copy differs from typed in one field, so a row that comes out unequal shows that
        // this field counts.
        Address retyped = typed;
        retyped.display_name = QStringLiteral("14 rue Larbi Ben M'hidi");
        Address moved = typed;
        moved.geopoint = {1, 2};
        QTest::newRow("typed, the same") << typed << typed << true;
        QTest::newRow("typed, other text") << typed << retyped << false;
        QTest::newRow("typed, other point") << typed << moved << false;
        // The point is shared, yet that is not enough here, because one side has no ids and the
        // texts differ.
        QTest::newRow("typed against looked up at its point")
            << typed << Address{.geopoint = {1, 1}, .place_id = 3, .display_name = QStringLiteral("Alger")}
            << false;
    }
    void equality() {
        QFETCH(Address, a);
        QFETCH(Address, b);
        QFETCH(bool, equal);
        // Checked in both directions: in the last row only the right side has a place id, and a
        // one-sided rule could pass one way and fail the other.
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
    }

    // The keys are looked up for each coordinate separately, so latitude and lng may be mixed.
    // Where lat and latitude are both present, lat is taken: 1.5 and not 9.5.
    void geoPointFromJson_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<GeoPoint>>("point");
        QTest::newRow("long and short keys mixed") << QVariant(QVariantMap{{"latitude", 36.5}, {"lng", 3.25}})
                                                   << std::optional(GeoPoint{36.5, 3.25});
        QTest::newRow("short keys win")
            << QVariant(QVariantMap{{"lat", 1.5}, {"latitude", 9.5}, {"longitude", 2.5}})
            << std::optional(GeoPoint{1.5, 2.5});
        QTest::newRow("database point") << point(-1.5, 2.0) << std::optional(GeoPoint{-1.5, 2.0});
        QTest::newRow("text") << QVariant(u"36.5,3.25"_s) << std::optional<GeoPoint>();
        QTest::newRow("missing longitude")
            << QVariant(QVariantMap{{"lat", 1.5}}) << std::optional<GeoPoint>();
    }
    void geoPointFromJson() {
        QFETCH(QVariant, value);
        // Within this slot the fetched value hides the point() helper.
        QFETCH(std::optional<GeoPoint>, point);
        QCOMPARE(MyGeoPoint::fromJson(value), point);
    }

    // The translated "Alger" is preferred to city_name "Algiers", and display_name joins city,
    // region and country. The latitude is the int 36, accepted here although a point map in a
    // stored address must hold doubles.
    void ipAnswerBecomesARoughAddress() {
        const QVariantMap answer{{"latitude", 36},
                                 {"longitude", 3.05},
                                 {"city_name", "Algiers"},
                                 {"city", QVariantMap{{"translation", QVariantMap{{"value", "Alger"}}}}},
                                 {"region_name", "Alger"},
                                 {"country_name", "Algeria"},
                                 {"country_code", "DZ"},
                                 {"zip_code", "16000"},
                                 {"district", "Sidi M'Hamed"},
                                 {"as_info", QVariantMap{{"as_name", "Djezzy"}}}};
        const Address address = Address::fromIP2Location(answer);
        QCOMPARE(address.geopoint, (GeoPoint{36.0, 3.05}));
        QCOMPARE(address.city, std::optional(u"Alger"_s));
        QCOMPARE(address.display_name, std::optional(u"Alger, Alger, Algeria"_s));
        QCOMPARE(address.state, std::optional(u"Alger"_s));
        // The one region_name fills both state and region.
        QCOMPARE(address.region, address.state);
        QCOMPARE(address.postcode, std::optional(u"16000"_s));
        QCOMPARE(address.country_code, std::optional(u"DZ"_s));
        QCOMPARE(address.district, std::optional(u"Sidi M'Hamed"_s));
        QCOMPARE(address.firstLine, std::optional(u"Djezzy"_s));
        // Both ids are 0 rather than absent, so it is only the point away from (0, 0) that keeps
        // isEmpty() false below.
        QCOMPARE(address.place_id, std::optional<qint64>(0));
        QCOMPARE(address.osm_id, std::optional<qint64>(0));
        QVERIFY(address.isNotEmpty());
        QVERIFY(!address.road);
    }

    // Without a translation city_name is used, and a missing region or country shows up as the
    // word null in display_name. At (0, 0) the address counts as empty although it has a city,
    // because isEmpty() does not look at the text.
    void ipAnswerWithoutTranslationsOrOperator() {
        const Address address =
            Address::fromIP2Location({{"latitude", 0.0}, {"longitude", 0}, {"city_name", "Oran"}});
        QCOMPARE(address.city, std::optional(u"Oran"_s));
        QCOMPARE(address.display_name, std::optional(u"Oran, null, null"_s));
        QVERIFY(!address.firstLine);
        QVERIFY(address.isEmpty());
    }

    // A missing longitude and a latitude given as text fail alike: digits in a string are not
    // converted.
    void ipAnswerNeedsBothCoordinates() {
        QVERIFY_THROWS_EXCEPTION(FormatError, Address::fromIP2Location({{"latitude", 36.7}}));
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Address::fromIP2Location({{"latitude", "36.7"}, {"longitude", 3.1}}));
    }

    // Each coordinate falls back by itself. With only longitude 5.5 given, the latitude alone is
    // replaced and 5.5 is kept; an empty map gives the whole default point.
    void locationFallsBackToTheDefaultPoint() {
        const LocationData noLatitude = MyLocationData::fromMap({{"longitude", 5.5}, {"accuracy", 3.0}});
        QCOMPARE(noLatitude.accuracy, std::optional(3.0));
        QCOMPARE(MyLocationData::latLng(noLatitude), (LatLng{36.72441337599792, 5.5}));
        QCOMPARE(MyLocationData::latLng(MyLocationData::fromMap({})),
                 (LatLng{36.72441337599792, 3.1706177567342846}));
    }
};

// A QCoreApplication is enough, since no test opens a window or waits on the event loop.
QTEST_GUILESS_MAIN(AddressTest)
#include "tst_address.moc"
