/*
 * Checks how Product, Price and Flavor are read from database maps, written back, copied, compared
 * and priced. The documents built by fullDocument and bareDocument go through fromJson and json,
 * and documentDifference gives an empty text where both sides agree. Failure rows change one key
 * of the full document through the helpers with and without. A test with a partner ending in _data
 * runs once for each row that partner adds, and QFETCH reads the row's columns by name. Time zone
 * and settings are put in place once, before the first test.
 */
#include <QtTest>
#include <chrono>
#include <limits>

#include "engine/local_settings.h"
#include "engine/values/field_value.h"
#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/product.h"
#include "services/database/document_reference.h"
#include "services/database/value_checks.h"
#include "tests/support/document_difference.h"
#include "tests/support/fake_model_services.h"

using engine::DateTime;
using engine::Timestamp;
using namespace std::chrono_literals;

// Test data travels in QVariants, so the type of a column needs a metatype; stockFiguresInDecimal
// passes lists of Price that way.
Q_DECLARE_METATYPE(Price)

namespace {

// An explicit null, which a document can hold under a key. It is not the same as an invalid
// QVariant(), which priceForm uses for a key that must be missing.
const QVariant null = QVariant::fromValue(nullptr);

// Timestamps count microseconds, so a fixture can end in .123456 s, which a conversion through
// milliseconds would cut short.
QVariant stamp(qint64 microseconds) {
    return QVariant::fromValue(Timestamp::fromMicrosecondsSinceEpoch(microseconds));
}

// Builds one entry of a price list. The value and quantity keep the number kind they are given,
// qlonglong or double, and a unit left out becomes an explicit null because the written form has
// the key even then.
QVariantMap price(QVariant value, QVariant quantity, QVariant unit = null) {
    return {{"value", value}, {"quantity", quantity}, {"unit", unit}};
}

// A product as the database holds it after a save, every key in written form.
QVariantMap fullDocument() {
    // stockValue follows from purchasePrices: 50 x 1000 + 2.5 x 4 = 50010. json() works the figure
    // out from the lots, so a change to a lot here needs the matching change there or the round
    // trip fails.
    return {
        {"id", "p1"},
        {"name", "ABC powder 6 kg"},
        {"storeId", "s1"},
        {"currency", "DZD"},
        {"prices", QVariantList{price(qlonglong(100), qlonglong(1), "Kilogram"), price(90.5, qlonglong(10))}},
        {"purchasePrices", QVariantList{price(qlonglong(50), qlonglong(1000)), price(2.5, 4.0)}},
        {"createdAt", stamp(1741183629123456)},
        {"photos", QVariantList{"https://files/a.png", "https://files/b.png"}},
        {"flavors",
         QVariantList{
             QVariantMap{{"name", "red"},
                         {"available", true},
                         {"color", qlonglong(0xFFF44336)},
                         {"quantity", qlonglong(3)}},
             QVariantMap{{"name", "plain"}, {"available", false}, {"color", null}, {"quantity", 0.5}}}},
        {"isActive", true},
        {"offerPrice", QVariantList{price(qlonglong(70), qlonglong(20))}},
        {"barcode", QVariantMap{{"value", "6130000000017"}, {"format", "ean13"}}},
        {"brand", "Sider"},
        {"description", "for class A and B fires"},
        {"expirationDate", stamp(1772719629654321)},
        {"expirationDuration", qlonglong(15778800)},
        {"db_quantity", qlonglong(12)},
        {"stockValue", 50010.0},
    };
}

// Only what a product must have; every optional key at its written default.
QVariantMap bareDocument() {
    // Keys without content are present as null, false or an empty list, since the written form has
    // the same keys whatever the product holds. With no lots to add up, stockValue is 0.0.
    return {
        {"id", "p2"},
        {"name", "inspection"},
        {"storeId", "s1"},
        {"currency", "EUR"},
        {"prices", QVariantList{}},
        {"purchasePrices", QVariantList{}},
        {"createdAt", stamp(1741183629000000)},
        {"photos", QVariantList{}},
        {"flavors", QVariantList{}},
        {"isActive", false},
        {"offerPrice", QVariantList{}},
        {"barcode", null},
        {"brand", null},
        {"description", null},
        {"expirationDate", null},
        {"expirationDuration", null},
        {"db_quantity", 0.5},
        {"stockValue", 0.0},
    };
}

// The map arrives by value, so the caller's document stays whole and one base can serve many rows.
QVariantMap without(QVariantMap map, const QString& key) {
    map.remove(key);
    return map;
}

// insert replaces what an existing key holds, so this both adds and overwrites. Calls can be
// nested to change two keys.
QVariantMap with(QVariantMap map, const QString& key, const QVariant& value) {
    map.insert(key, value);
    return map;
}

// QCOMPARE is tolerant with doubles and takes 0.3 and 0.30000000000000004 as equal. Seventeen
// significant digits give two different finite doubles different texts, so comparing the texts
// shows a difference in the last bit.
QString exactly(double value) {
    return QString::number(value, 'g', 17);
}

Product sampleProduct() {
    return Product::fromJson(fullDocument());
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase first. The
// class has Q_OBJECT in a source file instead of a header, which is why the moc output is included
// at the end.
class ProductTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir_;

private slots:
    // The zone must be set before local times are worked out, because computedValues expects a
    // local date. The settings file lies in settingsDir_, which is deleted with the test object,
    // so a run leaves no settings behind.
    void initTestCase() {
        qputenv("TZ", "Africa/Algiers");  // UTC+1 all year
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
    }

    void documentRoundTrip_data() {
        QTest::addColumn<QVariantMap>("document");
        QTest::newRow("every key") << fullDocument();
        QTest::newRow("optional keys null") << bareDocument();
    }
    void documentRoundTrip() {
        QFETCH(QVariantMap, document);
        // Without an argument json() writes createdAt as the date the product holds, as long as
        // the product is not new.
        const JsonMap written = Product::fromJson(document).json();
        QVERIFY_THROWS_NO_EXCEPTION(ValueChecks::checkDocumentData(written.toMap()));
        QCOMPARE(testing::documentDifference(written.toMap(), document), QString());
        // QVariantMap sorts its keys, so the comparison above cannot see their order. JsonMap
        // keeps it, and this list fixes both the order and the full set, keys with null included.
        QCOMPARE(written.keys(), QStringList({"id", "name", "storeId", "currency", "prices", "purchasePrices",
                                              "createdAt", "photos", "flavors", "isActive", "offerPrice",
                                              "barcode", "brand", "description", "expirationDate",
                                              "expirationDuration", "db_quantity", "stockValue"}));
    }

    void absentKeysTakeTheirDefaults() {
        // With no stored createdAt the product takes the current time while it is read. Reading
        // the clock before and after bounds that time without relying on how fast the test runs.
        const DateTime before = DateTime::now();
        // offerPrice is present as null here while the other lists are missing; both forms have to
        // read as an empty list.
        const Product product = Product::fromJson(
            {{"id", "p3"}, {"name", "n"}, {"storeId", "s1"}, {"currency", "DZD"}, {"offerPrice", null}});
        QVERIFY(product.prices.isEmpty() && product.purchasePrices.isEmpty() && product.offerPrice.isEmpty());
        QVERIFY(product.photos.isEmpty() && product.flavors.isEmpty());
        QVERIFY(!product.isActive && !product.deleted && !product.isNew);
        QVERIFY(!product.barcode && !product.brand && !product.description);
        QVERIFY(!product.expirationDuration);
        QCOMPARE(product.orderedQuantity, Number(0));
        QVERIFY(product.createdAt >= before && product.createdAt <= DateTime::now());
        // No expiry date: no stage, no text, and null written back.
        QVERIFY(!product.expirationDate);
        QVERIFY(!product.expirStatus());
        QCOMPARE(product.expirationDateFormatter(), QString());
        QCOMPARE(testing::documentDifference(product.json().value("expirationDate"), null), QString());
    }

    void storedFlagsAreReadButNotWritten() {
        // isNew in the document is enough to turn createdAt into the server marker below, although
        // json() gets no argument and the document holds a date.
        const Product product = Product::fromJson(with(with(fullDocument(), "deleted", true), "isNew", true));
        QVERIFY(product.deleted && product.isNew);
        const JsonMap written = product.json();
        QVERIFY(!written.contains("deleted") && !written.contains("isNew"));
        // A new product is stamped by the server.
        QCOMPARE(written.value("createdAt").value<engine::FieldValue>(),
                 engine::FieldValue::serverTimestamp());
    }

    void serverTimeStampsCreation() {
        // The sample is not new, so here the marker comes from the argument alone and replaces the
        // date held.
        const QVariant createdAt = sampleProduct().json(true).value("createdAt");
        // The type is checked before the content because value<FieldValue>() on a variant of
        // another type returns a default-constructed object instead of failing.
        QCOMPARE(createdAt.metaType(), QMetaType::fromType<engine::FieldValue>());
        QCOMPARE(createdAt.value<engine::FieldValue>().kind(), engine::FieldValue::Kind::ServerTimestamp);
    }

    void malformedDocumentsFail_data() {
        QTest::addColumn<QVariantMap>("document");
        // Each row damages one key of a document that otherwise reads well, so the exception can
        // come from that key alone.
        const QVariantMap good = fullDocument();
        QTest::newRow("no id") << without(good, "id");
        QTest::newRow("name not a text") << with(good, "name", qlonglong(5));
        QTest::newRow("no store id") << without(good, "storeId");
        QTest::newRow("currency null") << with(good, "currency", null);
        // A missing prices key gives an empty list, but a present key of the wrong type is an
        // error.
        QTest::newRow("prices not a list") << with(good, "prices", QVariantMap{});
        QTest::newRow("tier without value")
            << with(good, "prices", QVariantList{QVariantMap{{"quantity", 1.0}}});
        QTest::newRow("lot quantity as text") << with(good, "purchasePrices", QVariantList{price(1.0, "3")});
        QTest::newRow("offer entry not a map") << with(good, "offerPrice", QVariantList{qlonglong(3)});
        QTest::newRow("flavor without flag")
            << with(good, "flavors", QVariantList{QVariantMap{{"name", "red"}, {"quantity", 1.0}}});
        QTest::newRow("barcode without value") << with(good, "barcode", QVariantMap{{"format", "ean13"}});
        // The same number of seconds as in the good document, refused for its kind. Price
        // quantities, by contrast, are read from integers and reals alike.
        QTest::newRow("duration as a real") << with(good, "expirationDuration", 15778800.0);
        QTest::newRow("photo not a text") << with(good, "photos", QVariantList{qlonglong(1)});
        QTest::newRow("date of another kind") << with(good, "createdAt", true);
        QTest::newRow("active flag as text") << with(good, "isActive", "true");
    }
    void malformedDocumentsFail() {
        QFETCH(QVariantMap, document);
        QVERIFY_THROWS_EXCEPTION(FormatError, Product::fromJson(document));
    }

    void computedValues() {
        const Product product = sampleProduct();
        // The sum of the lot quantities, 1000 + 4. The db_quantity of 12 in the same document has
        // no part in it.
        QCOMPARE(product.quantity(), 1004.0);
        QCOMPARE(product.stockValue(), 50010.0);
        QCOMPARE(product.avatar(), std::optional<QString>("https://files/a.png"));
        QCOMPARE(product.fullID(), QStringLiteral("s1/p1"));
        QCOMPARE(product.path(), QStringLiteral("stores/s1/products/p1"));
        // 15778800 s = 182 x 86400 + 54000, and 54000 s are 15 hours.
        QCOMPARE(*product.expirationDuration, 182 * 24h + 15h);
        // 2026-03-05 15:07 local
        QCOMPARE(product.expirationDateFormatter(), QStringLiteral("5-03-2026"));
        // Ten days ahead falls in the warning stage. The date is counted from now, so the outcome
        // does not depend on the day of the run.
        QCOMPARE(product.copyWith({.expirationDate = DateTime::now().add(10 * 24h)}).expirStatus(),
                 std::optional<ExpirationStatus>(ExpirationStatus::warning));

        const Product sample =
            sampleProduct().copyWith({.purchasePrices = QList<Price>{{.value = 50, .quantity = 1000}}});
        QCOMPARE(sample.quantity(), 1000.0);
        QCOMPARE(sample.stockValue(), 50000.0);
        // An empty list counts as a given value and replaces the old one, whereas a field left out
        // keeps it. Without lots both figures are 0, and without photos there is no avatar.
        const Product none =
            sampleProduct().copyWith({.photos = QStringList{}, .purchasePrices = QList<Price>{}});
        QCOMPARE(none.quantity(), 0.0);
        QCOMPARE(none.stockValue(), 0.0);
        QVERIFY(!none.avatar());
    }

    // Stock figures in decimal: each lot's quantity times its value exactly,
    // the value rounded half away from zero to the minor unit. Every row
    // comes out otherwise in binary reals.
    void stockFiguresInDecimal_data() {
        QTest::addColumn<QList<Price>>("lots");
        QTest::addColumn<QString>("quantity");  // the real written with 17 digits, which tells reals apart
        QTest::addColumn<QString>("stockValue");
        // 0.1 x 3 + 33.33 x 2.5 = 0.3 + 83.325 = 83.625, and the half goes up to 83.63. A sum a
        // hair lower would round to 83.62.
        QTest::newRow("0.1 x 3 and 33.33 x 2.5")  // 83.625; 83.62499999999999 in reals
            << QList<Price>{{.value = 0.1, .quantity = qlonglong(3)}, {.value = 33.33, .quantity = 2.5}}
            << exactly(5.5) << exactly(83.63);
        QTest::newRow("quantities 0.1 and 0.2")  // 0.30000000000000004 in reals
            << QList<Price>{{.value = qlonglong(10), .quantity = 0.1},
                            {.value = qlonglong(10), .quantity = 0.2}}
            << exactly(0.3) << exactly(3);
        QTest::newRow("1.005 rounds up")  // 1.00499999999999989 in reals
            << QList<Price>{{.value = 1.005, .quantity = qlonglong(1)}} << exactly(1) << exactly(1.01);
        // 10 x 2000 + 5 x 2100 = 30500, with nothing to round.
        QTest::newRow("whole lots") << QList<Price>{{.value = qlonglong(2000), .quantity = qlonglong(10)},
                                                    {.value = qlonglong(2100), .quantity = qlonglong(5)}}
                                    << exactly(15) << exactly(30500);
    }
    void stockFiguresInDecimal() {
        QFETCH(QList<Price>, lots);
        QFETCH(QString, quantity);
        QFETCH(QString, stockValue);
        const Product product = sampleProduct().copyWith({.purchasePrices = lots});
        QCOMPARE(exactly(product.quantity()), quantity);
        QCOMPARE(exactly(product.stockValue()), stockValue);
        // The stored figure is the same.
        QCOMPARE(exactly(product.json().value("stockValue").toDouble()), stockValue);
    }

    void equalityAndHashFollowTheId() {
        const Product product = sampleProduct();
        // The id alone decides, so == cannot tell whether a product was edited.
        QCOMPARE(product, product.copyWith({.name = "other"}));
        QVERIFY(!(product == Product::fromJson(bareDocument())));
        // The hash adds up the characters of the id: 112 + 49 = 161, and 0 for an empty id.
        QCOMPARE(product.copyWith({}).hashCode(), quint32('p' + '1'));
        QCOMPARE(Product::fromJson(with(bareDocument(), "id", "")).hashCode(), 0u);
    }

    void copyWithKeepsAndClears() {
        const Product product = sampleProduct();
        const DateTime date = DateTime::local(2030, 1, 1);
        // As == looks at the id alone, the written documents are compared to show that the other
        // fields came along.
        QCOMPARE(testing::documentDifference(product.copyWith({}).json().toMap(), product.json().toMap()),
                 QString());

        // Designated initializers must follow the order in which the fields are declared, here
        // brand, expirationDate, name.
        const Product changed = product.copyWith({.brand = "B", .expirationDate = date, .name = "N"});
        QCOMPARE(changed.brand, std::optional<QString>("B"));
        QCOMPARE(changed.name, QStringLiteral("N"));
        QCOMPARE(changed.expirationDate, std::optional(date));
        QCOMPARE(changed.description, product.description);
        QCOMPARE(changed.barcode, product.barcode);
        QCOMPARE(changed.orderedQuantity, product.orderedQuantity);
        QCOMPARE(changed.createdAt, product.createdAt);

        // A field left out means keep, so clearing needs a flag of its own. The flag wins even
        // when a value is given beside it.
        const Product cleared = product.copyWith({.expirationDate = date,
                                                  .expirationDateForcedNull = true,
                                                  .expirationDuration = 5s,
                                                  .expirationDurationForcedNull = true});
        QVERIFY(!cleared.expirationDate);
        QVERIFY(!cleared.expirationDuration);
    }

    void emptyProductOfTheSelectedStore() {
        testing::FakeModelServices services;
        // No store is selected in the fresh fake, and a product cannot be made without one.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Product::empty("DZD"));

        // The fake is not handed to Product::empty, which still sees its fields change, so it has
        // to stay alive during these calls.
        services.storeId = "s1";
        const Product fallback = Product::empty("DZD");
        QCOMPARE(fallback.currency, QStringLiteral("DZD"));
        QCOMPARE(fallback.id, QStringLiteral("product-1"));
        QCOMPARE(fallback.storeId, QStringLiteral("s1"));
        QVERIFY(fallback.isActive && fallback.isNew);
        const QList<Price> one{Price{.value = 1, .quantity = 1}};
        QCOMPARE(fallback.prices, one);
        QCOMPARE(fallback.purchasePrices, one);
        QVERIFY(fallback.offerPrice.isEmpty());

        // Once the store itself is known, its currency beats the argument, EUR over DZD. An id
        // passed in takes the place of the generated one.
        services.store = Store{.id = "s1", .currency = "EUR"};
        const Product inStore = Product::empty("DZD", "p9");
        QCOMPARE(inStore.currency, QStringLiteral("EUR"));
        QCOMPARE(inStore.id, QStringLiteral("p9"));
    }

    void priceForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<double>>("quantity");
        // An invalid QVariant here means that the form must have no total key.
        QTest::addColumn<QVariant>("total");
        QTest::newRow("three") << 250.0 << std::optional(3.0) << QVariant(750.0);
        QTest::newRow("in decimal, rounded half up") << 33.33 << std::optional(2.5) << QVariant(83.33);
        // Zero is a usable quantity and gives a total of 0, while a negative one gives no total.
        QTest::newRow("zero") << 250.0 << std::optional(0.0) << QVariant(0.0);
        QTest::newRow("negative") << 250.0 << std::optional(-1.0) << QVariant();
        QTest::newRow("infinite") << 250.0 << std::optional(std::numeric_limits<double>::infinity())
                                  << QVariant();
        // 250 times the largest double leaves the range of double, so no total is written although
        // the quantity itself is finite.
        QTest::newRow("largest real")
            << 250.0 << std::optional(std::numeric_limits<double>::max()) << QVariant();
        QTest::newRow("not a number")
            << 250.0 << std::optional(std::numeric_limits<double>::quiet_NaN()) << QVariant();
        QTest::newRow("none") << 250.0 << std::optional<double>() << QVariant();
    }
    void priceForm() {
        QFETCH(double, value);
        QFETCH(std::optional<double>, quantity);
        QFETCH(QVariant, total);
        // The total uses the quantity passed in, not the price's own 1: 250 x 3 = 750.
        const JsonMap form = Price{.value = value, .quantity = 1}.json(quantity);
        QStringList keys{"value", "quantity", "unit"};
        if (total.isValid()) keys << "total";
        QCOMPARE(form.keys(), keys);
        QCOMPARE(testing::documentDifference(form.value("total"), total), QString());
        QCOMPARE(testing::documentDifference(form.value("unit"), null), QString());
    }

    void priceCopyAndEquality() {
        const Price price{.value = 250, .quantity = 2, .unit = "Kilogram"};
        // Numbers compare by amount, so 250 equals 250.0. The extra parentheses stop the macro
        // from splitting its argument at the commas inside the braces.
        QCOMPARE(price, (Price{.value = 250.0, .quantity = 2.0, .unit = "Kilogram"}));
        QVERIFY(!(price == price.copyWith({.forceUnitNull = true})));
        QCOMPARE(price.copyWith({.unit = "Litre", .forceUnitNull = true}).unit, std::optional<QString>());
        QCOMPARE(price.copyWith({.value = 3}).value, Number(3));
        QCOMPARE(price.copyWith({}).unit, price.unit);
        // 250 x 4; the price's own quantity of 2 is not used.
        QCOMPARE(price.total(4), 1000.0);
    }

    void flavorAvailabilityAndIdentity_data() {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("available");
        QTest::addColumn<std::optional<QColor>>("color");
        const auto flavor = [](bool flag, QVariant quantity, QVariant color) {
            return QVariantMap{
                {"name", "red"}, {"available", flag}, {"quantity", quantity}, {"color", color}};
        };
        // The colour is an integer in ARGB order, and its top byte 0x80 is the alpha, which
        // fromRgba keeps.
        QTest::newRow("in stock") << flavor(true, qlonglong(2), qlonglong(0x80FF0000)) << true
                                  << std::optional(QColor::fromRgba(0x80FF0000));
        QTest::newRow("flagged but empty")
            << flavor(true, qlonglong(0), null) << false << std::optional<QColor>();
        QTest::newRow("in stock but not flagged")
            << flavor(false, 5.5, null) << false << std::optional<QColor>();
        // A colour that is not an integer is dropped without an exception, unlike a missing
        // availability flag, which makes the document malformed.
        QTest::newRow("colour as text") << flavor(true, 0.5, "0xFFFF0000") << true << std::optional<QColor>();
        QTest::newRow("colour as real") << flavor(true, 0.5, 4.0) << true << std::optional<QColor>();
    }
    void flavorAvailabilityAndIdentity() {
        QFETCH(QVariantMap, map);
        QFETCH(bool, available);
        QFETCH(std::optional<QColor>, color);
        const Flavor flavor = Flavor::fromJson(map);
        QCOMPARE(flavor.available(), available);
        QCOMPARE(flavor.color, color);
        // 'r' + 'e' + 'd' is 114 + 101 + 100 = 315. Without a colour 25 is added, which gives 340;
        // with one, its ARGB value.
        QCOMPARE(flavor.hashCode(), quint32('r' + 'e' + 'd') + (color ? color->rgba() : 25u));
        // Same name and colour are the same variant, whatever the stock says.
        QCOMPARE(flavor, flavor.copyWidth({.available = !available, .quantity = 100}));
        QVERIFY(!(flavor == flavor.copyWidth({.name = "blue"})));
        QVERIFY(!flavor.copyWidth({.color = QColor(Qt::blue), .forceNullColor = true}).color);
    }
};

// qExec returns 0 when the tests pass and another value otherwise, which becomes the exit code.
// QGuiApplication needs a platform plugin, so a machine without a display has to select one such
// as offscreen.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ProductTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_product.moc"
