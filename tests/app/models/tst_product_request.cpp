/*
 * Checks how a ProductRequest is read, priced, copied, compared and saved. A request shares its
 * product by pointer and picks a sale tier and a purchase lot from it; setQuantity and setProd do
 * the picking, and total, vatTotal and totalCost build on the result. The user, store and stored
 * records come from a fake that init makes afresh before each test, so a test may change them
 * freely. The expected figures follow from the tiers in extinguisher and the two document
 * fixtures, which have to be changed together with them.
 */
#include <QtTest>
#include <chrono>

#include "engine/local_settings.h"
#include "engine/values/field_value.h"
#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/product_request.h"
#include "services/database/document_reference.h"
#include "services/database/value_checks.h"
#include "tests/support/await_task.h"
#include "tests/support/document_difference.h"
#include "tests/support/fake_model_services.h"
#include "utils/local_s.h"

using engine::DateTime;
using engine::FieldValue;
using engine::Timestamp;
using namespace std::chrono_literals;

// equalityAndCodes_data has a column that may hold no flavor, and test-data columns need a
// metatype.
Q_DECLARE_METATYPE(std::optional<Flavor>)

namespace {

// For a key that is present without a value; a key missing altogether is made with without().
const QVariant null = QVariant::fromValue(nullptr);

QVariant stamp(qint64 microseconds) {
    return QVariant::fromValue(Timestamp::fromMicrosecondsSinceEpoch(microseconds));
}

// The map is a copy, so the malformed rows can all start from the same good document.
QVariantMap with(QVariantMap map, const QString& key, const QVariant& value) {
    map.insert(key, value);
    return map;
}

QVariantMap without(QVariantMap map, const QString& key) {
    map.remove(key);
    return map;
}

// A saved request, every key in written form: 10 at 90 with delivery 200 and
// discount 50, drawn on a lot bought at 60.
QVariantMap savedDocument() {
    // The figures depend on each other: 90 x 10 = 900, plus 200 delivery minus 50 discount gives a
    // total of 1050. With 0.19 VAT that is 1249.5. The cost side is 60 x 10 + 200 - 50 = 750.
    // json() works these out again, so changing a price, the quantity, the delivery or the
    // discount means changing them too.
    return {
        {"id", "r1"},
        {"storeId", "s1"},
        {"clientId", "c1"},
        {"autherId", "u1"},
        {"productId", "p1"},
        {"displayName", "Amel Haddad"},
        {"phoneNumber", "+213550123456"},
        {"deliveryDuration", qlonglong(3600)},
        {"deliveryPrice", qlonglong(200)},
        {"location",
         Address{.geopoint = {36.7, 3.1}, .place_id = 7, .city = QStringLiteral("Alger")}.json().toMap()},
        {"discount", 50.0},
        {"status", "preparing"},
        {"sms", QVariantMap{{"2025-03-01T10:00:00.000", "djezzy"}}},
        {"expired", false},
        {"critical", true},
        {"warning", false},
        {"smsSent", qlonglong(1)},
        {"acceptDate", stamp(1741183629123456)},
        {"doneDate", null},
        {"refusedDate", null},
        {"expirationDate", stamp(1772719629654321)},
        {"createdAt", stamp(1741097229000001)},
        {"currency", "DZD"},
        {"purchasePrice",
         QVariantMap{{"value", 60.0}, {"quantity", qlonglong(100)}, {"unit", null}, {"total", 600.0}}},
        {"price",
         QVariantMap{{"value", 90.0}, {"quantity", qlonglong(10)}, {"unit", "Kilogram"}, {"total", 900.0}}},
        {"quantity", qlonglong(10)},
        {"flavor", QVariantMap{{"name", "red"},
                               {"available", true},
                               {"color", qlonglong(0xFFF44336)},
                               {"quantity", qlonglong(3)}}},
        {"vat", 0.19},
        {"doneExpiring", true},
        {"total", 1050.0},
        {"vatTotal", 1249.5},
        {"totalCost", 750.0},
    };
}

// A fresh request: no place, flavor, reminders or status dates.
QVariantMap bareDocument() {
    QVariantMap document = savedDocument();
    // The keys stay in the map with an explicit null, because the written form has them even
    // without a value.
    for (const char* key : {"deliveryDuration", "location", "flavor", "acceptDate"}) document[key] = null;
    document["sms"] = QVariantMap{};
    document["critical"] = false;
    document["smsSent"] = qlonglong(0);
    document["status"] = "pending";
    document["deliveryPrice"] = 0.5;
    // With 2.5 units the lot comes to 60 x 2.5 = 150 and the sale to 90 x 2.5 = 225. Then 225 +
    // 0.5 - 50 = 175.5 is the total and 150 + 0.5 - 50 = 100.5 the cost. The price quantities of
    // 100 and 10 are thresholds and do not enter the sums.
    document["quantity"] = 2.5;
    document["purchasePrice"] =
        QVariantMap{{"value", 60.0}, {"quantity", qlonglong(100)}, {"unit", null}, {"total", 150.0}};
    document["price"] =
        QVariantMap{{"value", 90.0}, {"quantity", qlonglong(10)}, {"unit", "Kilogram"}, {"total", 225.0}};
    document["doneExpiring"] = false;
    document["total"] = 175.5;
    document["vatTotal"] = 208.85;  // 208.845 rounded half away from zero
    document["totalCost"] = 100.5;
    return document;
}

// The quantity is the threshold from which the price applies, for sale tiers and purchase lots
// alike. The unit stays empty.
Price tier(double value, double quantity) {
    return Price{.value = value, .quantity = quantity};
}

// Tiers 100 from 1, 90 from 10 and 80 from 50, listed out of order.
std::shared_ptr<Product> extinguisher(QList<Price> offers = {}) {
    // Handed out by shared_ptr because requests hold the very same product. The lots are out of
    // order too: 55 from 0, 60 from 20 and 58 from 5. The first flavor is flagged but has no
    // stock, so a request picks red. Each call makes a new product, which a test may alter without
    // touching another's.
    return std::make_shared<Product>(Product{
        .id = "p1",
        .name = "ABC 6 kg",
        .storeId = "s1",
        .currency = "DZD",
        .prices = {tier(90, 10), tier(100, 1), tier(80, 50)},
        .purchasePrices = {tier(55, 0), tier(60, 20), tier(58, 5)},
        .offerPrice = offers,
        .flavors = {Flavor{.name = "empty", .quantity = 0, .storedAvailable = true},
                    Flavor{.name = "red", .quantity = 4, .storedAvailable = true}},
        .expirationDuration = 365 * 24h,
    });
}

User user(const QString& uid) {
    return User{.uid = uid};
}

}  // namespace

// The requests look up user, store and records through the fake and not through arguments, so a
// test steers them by changing services_ before the call.
class ProductRequestTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir_;
    // Held by pointer so that it can be replaced between tests and be gone once a test has ended.
    std::unique_ptr<testing::FakeModelServices> services_;

private slots:
    // Runs once, before the first init. The zone decides which calendar day statusDates sees, and
    // the mixed-case domain is what the addresses test expects back in lower case.
    void initTestCase() {
        qputenv("TZ", "Africa/Algiers");  // UTC+1 all year
        qputenv("TAVOK_WEB_DOMAIN", "Shop.Example");
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
    }
    // Qt Test calls this before each test function and again before each data row, so a changed
    // store or a signed-out user does not reach the next row. The store's tva of 19 is a
    // percentage and becomes a vat of 0.19.
    void init() {
        services_ = std::make_unique<testing::FakeModelServices>();
        services_->user = user("u1");
        services_->store = Store{.id = "s1", .currency = "DZD", .tva = 19};
    }
    // Also runs after a failed test, so the fake is gone before init makes the next one.
    void cleanup() { services_.reset(); }

    void documentRoundTrip_data() {
        QTest::addColumn<QVariantMap>("document");
        QTest::newRow("every key") << savedDocument();
        QTest::newRow("nulls and real quantities") << bareDocument();
    }
    void documentRoundTrip() {
        QFETCH(QVariantMap, document);
        // Neither document has a product loaded. The price and lot are therefore the saved ones,
        // and the totals must come out of those alone.
        ProductRequest request = ProductRequest::fromJson(document);
        QVERIFY(!request.isNew);
        const JsonMap written = request.json();
        QVERIFY_THROWS_NO_EXCEPTION(ValueChecks::checkDocumentData(written.toMap()));
        // With the four flags set, dates are replaced by server markers, and that form has to be
        // accepted as document data too.
        QVERIFY_THROWS_NO_EXCEPTION(
            ValueChecks::checkDocumentData(request.json(true, true, true, true).toMap()));
        QCOMPARE(testing::documentDifference(written.toMap(), document), QString());
        // Comparing the maps says nothing about order, as QVariantMap sorts its keys. This fixes
        // the order in which JsonMap writes them.
        QCOMPARE(written.keys(), QStringList({"id",          "storeId",          "clientId",
                                              "autherId",    "productId",        "displayName",
                                              "phoneNumber", "deliveryDuration", "deliveryPrice",
                                              "location",    "discount",         "status",
                                              "sms",         "expired",          "critical",
                                              "warning",     "smsSent",          "acceptDate",
                                              "doneDate",    "refusedDate",      "expirationDate",
                                              "createdAt",   "currency",         "purchasePrice",
                                              "price",       "quantity",         "flavor",
                                              "vat",         "doneExpiring",     "total",
                                              "vatTotal",    "totalCost"}));
    }

    void absentKeysTakeTheirDefaults() {
        QVariantMap document = savedDocument();
        // These keys may be missing without making the document malformed. The ids, the display
        // name, the price and the quantity are not among them.
        for (const char* key : {"vat", "discount", "status", "doneExpiring", "deliveryPrice",
                                "deliveryDuration", "sms", "critical", "flavor", "location", "acceptDate"})
            document.remove(key);
        const ProductRequest request = ProductRequest::fromJson(document);
        QCOMPARE(request.vat, 0.19);
        QCOMPARE(request.discount, 0.0);
        QCOMPARE(request.status, RequestStatus::pending);
        QVERIFY(!request.doneExpiring);
        QCOMPARE(request.deliveryPrice, Number(0));
        QVERIFY(!request.deliveryDuration && !request.flavor && !request.location && !request.acceptDate);
        QCOMPARE(request.sms, RequestSMS());
        // The author is the signed-in user until loaded otherwise.
        QCOMPARE(request.auther, std::optional(user("u1")));
    }

    void malformedDocumentsFail_data() {
        QTest::addColumn<QVariantMap>("document");
        // One key is wrong per row, so each exception can be traced to that key.
        const QVariantMap good = savedDocument();
        QTest::newRow("no id") << without(good, "id");
        QTest::newRow("client id not a text") << with(good, "clientId", qlonglong(4));
        QTest::newRow("no display name") << without(good, "displayName");
        QTest::newRow("no price") << without(good, "price");
        QTest::newRow("purchase price not a map") << with(good, "purchasePrice", qlonglong(60));
        QTest::newRow("no quantity") << without(good, "quantity");
        QTest::newRow("quantity as text") << with(good, "quantity", "10");
        // discount and vat must be stored as reals, so the integer 50 is refused although 50.0 is
        // read. The request's quantity and delivery price accept both kinds, as the two round-trip
        // documents show.
        QTest::newRow("discount as an integer") << with(good, "discount", qlonglong(50));
        QTest::newRow("vat as an integer") << with(good, "vat", qlonglong(0));
        // The reverse case: a duration must be an integer number of seconds, so 3600.0 is refused.
        QTest::newRow("delivery duration as a real") << with(good, "deliveryDuration", 3600.0);
        QTest::newRow("flavor without name")
            << with(good, "flavor", QVariantMap{{"available", true}, {"quantity", 1.0}});
        QTest::newRow("location not a map") << with(good, "location", "Alger");
        QTest::newRow("sms not a map") << with(good, "sms", QVariantList{});
        QTest::newRow("status not a text") << with(good, "status", qlonglong(3));
    }
    void malformedDocumentsFail() {
        QFETCH(QVariantMap, document);
        QVERIFY_THROWS_EXCEPTION(FormatError, ProductRequest::fromJson(document));
    }

    // A flag asks the database for its clock, with or without a date here.
    void statusDatesStampedByTheirFlag_data() {
        QTest::addColumn<bool>("doneDateSet");
        QTest::addColumn<bool>("doneDateNow");
        // Names the kind of value expected under doneDate, since a server marker holds no date to
        // compare with. The body turns the name into the matching check.
        QTest::addColumn<QString>("written");  // null, marker or timestamp
        QTest::newRow("flag without a date") << false << true << "marker";
        QTest::newRow("flag with a date") << true << true << "marker";
        QTest::newRow("date without flag") << true << false << "timestamp";
        QTest::newRow("neither") << false << false << "null";
    }
    void statusDatesStampedByTheirFlag() {
        QFETCH(bool, doneDateSet);
        QFETCH(bool, doneDateNow);
        QFETCH(QString, written);
        // The saved document has no done date, so the two columns alone decide what is written.
        ProductRequest request = ProductRequest::fromJson(savedDocument());
        if (doneDateSet) request.doneDate = DateTime::local(2025, 4, 1);
        // The third flag stands for the done date. It wins over a date already set, which the row
        // with both shows.
        const JsonMap form = request.json(false, false, doneDateNow, false);
        const QVariant doneDate = form.value("doneDate");
        // A date that is not there is written as an explicit null and not left out, hence the
        // check for the nullptr type.
        if (written == "null") QCOMPARE(doneDate.typeId(), QMetaType::Nullptr);
        if (written == "marker") QCOMPARE(doneDate.value<FieldValue>(), FieldValue::serverTimestamp());
        if (written == "timestamp")
            QCOMPARE(doneDate.value<Timestamp>(), MyDateTime::toTimestamp(DateTime::local(2025, 4, 1)));
        // The other flags stay off: the accept date is written as it is.
        QCOMPARE(form.value("acceptDate").value<Timestamp>(),
                 Timestamp::fromMicrosecondsSinceEpoch(1741183629123456));
        // createdAt becomes a marker when the first two flags are set; the first alone is enough
        // for acceptDate, as the next line shows.
        QCOMPARE(request.json(true, true).value("createdAt").value<FieldValue>(),
                 FieldValue::serverTimestamp());
        QCOMPARE(request.json(true).value("acceptDate").value<FieldValue>(), FieldValue::serverTimestamp());
    }

    void quantityPicksTheSaleTier_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("value");
        QTest::newRow("5 takes the tier from 1") << 5.0 << 100.0;
        QTest::newRow("10 takes the tier from 10") << 10.0 << 90.0;
        // 9.99 does not reach the threshold of 10, and thresholds are not rounded, so the tier
        // from 1 still applies.
        QTest::newRow("just under 10") << 9.99 << 100.0;
        QTest::newRow("60 takes the tier from 50") << 60.0 << 80.0;
        // When no threshold is reached, the tier with the lowest one applies: 0.5 gets 100, the
        // price from 1.
        QTest::newRow("below every threshold") << 0.5 << 100.0;
    }
    void quantityPicksTheSaleTier() {
        QFETCH(double, quantity);
        QFETCH(double, value);
        // A request made this way starts with a quantity of one, priced at 100. setQuantity has to
        // pick the tier again, or the larger rows would keep that price.
        ProductRequest request =
            ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, extinguisher());
        request.setQuantity(quantity);
        QCOMPARE(request.price.value.toDouble(), value);
        QCOMPARE(request.quantity(), Number(quantity));
    }

    // Quantities a hair apart are still ordered: tiers from 1, 1.005 and 1.01
    // (values 10, 20 and 30), listed in each order, and purchase lots the
    // same. The tier and the lot are the largest threshold the quantity
    // reaches, and the product shared with the request keeps its order.
    void nearQuantitiesAreDistinctTiers_data() {
        QTest::addColumn<QList<double>>("listed");  // the thresholds, in stored order
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("value");
        // Three listings of the same thresholds. A pick that trusted the stored order, or treated
        // 1.005 and 1.01 as equal, would give the wrong value in at least one of them.
        const QList<double> ascending{1, 1.005, 1.01};
        const QList<double> descending{1.01, 1.005, 1};
        const QList<double> shuffled{1.01, 1, 1.005};
        QTest::newRow("1.01, listed ascending") << ascending << 1.01 << 30.0;
        QTest::newRow("1.01, listed descending") << descending << 1.01 << 30.0;
        QTest::newRow("1.01, shuffled") << shuffled << 1.01 << 30.0;
        QTest::newRow("1.006, listed ascending") << ascending << 1.006 << 20.0;
        QTest::newRow("1.006, shuffled") << shuffled << 1.006 << 20.0;
        QTest::newRow("1.005, shuffled") << shuffled << 1.005 << 20.0;
        QTest::newRow("1.004, listed descending") << descending << 1.004 << 10.0;
        QTest::newRow("1.004, shuffled") << shuffled << 1.004 << 10.0;
        QTest::newRow("2, listed ascending") << ascending << 2.0 << 30.0;
    }
    void nearQuantitiesAreDistinctTiers() {
        QFETCH(QList<double>, listed);
        QFETCH(double, quantity);
        QFETCH(double, value);
        // Comparing doubles with == works here because the thresholds are the same literals passed
        // along unchanged. Whatever is neither 1 nor 1.01 is 1.005 and gets 20.
        const auto valueOf = [](double threshold) {
            return threshold == 1 ? 10.0 : threshold == 1.01 ? 30.0 : 20.0;
        };
        QList<Price> tiers;
        for (double threshold : listed) tiers << tier(valueOf(threshold), threshold);
        auto product = extinguisher();
        product->prices = tiers;
        // Lots and tiers are the same list, so one expected value serves for both picks.
        product->purchasePrices = tiers;

        // The quantity is set while there is no product. setProd then has to pick both tier and
        // lot for a quantity that is already there.
        ProductRequest request = ProductRequest::empty("r1");
        request.setQuantity(quantity);
        request.setProd(product);
        QCOMPARE(request.price.value.toDouble(), value);
        QCOMPARE(request.purchasePrice.value.toDouble(), value);
        // Picked again the same on every pricing.
        request.setQuantity(quantity);
        QCOMPARE(request.price.value.toDouble(), value);

        // The second way in: the product comes first, priced for one, and the quantity afterwards.
        // The lot is not checked here, since setQuantity picks the sale tier alone.
        ProductRequest made = ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, product);
        made.setQuantity(quantity);
        QCOMPARE(made.price.value.toDouble(), value);
        // Picking read the shared product and wrote nothing to it.
        QCOMPARE(product->prices, tiers);
        QCOMPARE(product->purchasePrices, tiers);
        QCOMPARE(made.prod(), product);
    }

    void workedTotals() {
        ProductRequest request =
            ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, extinguisher());
        // From 10 units the tier of 90 applies: 90 x 10 + 200 - 50 = 1050, and 1050 x 1.19 =
        // 1249.5.
        request.setQuantity(qlonglong(10));
        request.deliveryPrice = 200;
        request.discount = 50;
        QCOMPARE(request.total(), 1050.0);
        QCOMPARE(request.vatTotal(), 1249.5);
        // The lot drawn on was chosen for one: the largest lot of at most 1.
        QCOMPARE(request.purchasePrice, tier(55, 0));
        // The lot stays at 55 after setQuantity(10), although the one from 5 would now fit. The
        // cost is therefore 550 + 200 - 50 = 700; setting the quantity before the product would
        // give a lot of 58.
        QCOMPARE(request.totalCost(), 200.0 - 50 + 55 * 10);
    }

    // Money is worked out in decimal and rounded half away from zero to the
    // minor unit: the binary product of 33.33 and 2.5 is a little under 83.325.
    void pricingRoundsInDecimal_data() {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("delivery");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("vatTotal");
        // 33.33 x 2.5 = 83.325 becomes 83.33. The VAT is worked on that rounded total: 83.33 x
        // 1.19 = 99.1627, which rounds to 99.16.
        QTest::newRow("33.33 x 2.5") << 33.33 << 2.5 << 0.0 << 0.0 << 83.33 << 99.16;              // 99.1627
        QTest::newRow("1.005 x 1") << 1.005 << 1.0 << 0.0 << 0.0 << 1.01 << 1.2;                   // 1.2019
        QTest::newRow("with delivery and discount") << 0.1 << 3.0 << 0.2 << 0.15 << 0.35 << 0.42;  // 0.4165
        // 2.675 - 5 = -2.325 goes to -2.33, away from zero, where rounding half up would give
        // -2.32. A total below zero is kept as it is and not cut off at 0.
        QTest::newRow("a discount over the amount")
            << 2.675 << 1.0 << 0.0 << 5.0 << -2.33 << -2.77;  // -2.325, -2.7727
    }
    void pricingRoundsInDecimal() {
        QFETCH(double, unitPrice);
        QFETCH(double, quantity);
        QFETCH(double, delivery);
        QFETCH(double, discount);
        QFETCH(double, total);
        QFETCH(double, vatTotal);
        auto product = extinguisher();
        // A single tier from 0 applies to whatever quantity a row has. The lot has the same value,
        // so cost and total must agree, as checked below.
        product->prices = {tier(unitPrice, 0)};
        product->purchasePrices = {tier(unitPrice, 0)};
        ProductRequest request = ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, product);
        request.setQuantity(quantity);
        request.deliveryPrice = delivery;
        request.discount = discount;
        // Set by hand so that the expected figures do not depend on the store's tva.
        request.vat = 0.19;
        QCOMPARE(request.total(), total);
        QCOMPARE(request.totalCost(), total);
        QCOMPARE(request.vatTotal(), vatTotal);
    }

    void offersWinOverSaleTiers_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("value");
        // 1 is below the lowest offer, which starts at 2, and still gets 75 and not the sale price
        // of 100. As soon as a product has offers, its sale tiers are left aside.
        QTest::newRow("1") << 1.0 << 75.0;
        QTest::newRow("60, where a sale tier says 80") << 60.0 << 70.0;
        QTest::newRow("3") << 3.0 << 75.0;
        QTest::newRow("below every offer") << 0.5 << 75.0;
    }
    void offersWinOverSaleTiers() {
        QFETCH(double, quantity);
        QFETCH(double, value);
        // The offers follow the same rule as sale tiers: 75 from 2 and 70 from 5, so 3 gets 75 and
        // 60 gets 70.
        ProductRequest request = ProductRequest::fromOtherProperties(
            std::nullopt, std::nullopt, extinguisher({tier(75, 2), tier(70, 5)}));
        request.setQuantity(quantity);
        QCOMPARE(request.price.value.toDouble(), value);
    }

    void productSetter() {
        ProductRequest request = ProductRequest::empty("r9");
        // Set before the product, so that the lot is chosen for 10 units too: 58 from 5, where a
        // request made for one unit gets 55 from 0.
        request.setQuantity(qlonglong(10));
        const auto product = extinguisher();
        request.setProd(product);
        QCOMPARE(request.productId, QStringLiteral("p1"));
        QCOMPARE(request.storeId, QStringLiteral("s1"));
        QCOMPARE(request.currency, QStringLiteral("DZD"));
        QCOMPARE(request.flavor->name, QStringLiteral("red"));  // the first in stock
        QCOMPARE(request.purchasePrice, tier(58, 5));
        QCOMPARE(request.price, tier(90, 10));
        // The product's 365 days read as a year, which ends on the same date next year.
        const DateTime yearOn = DateTime::fromQDateTime(QDateTime::currentDateTime().addYears(1));
        // A year on the calendar can have 366 days, so adding 365 x 24 h could miss by a day. The
        // minute of tolerance covers the time that passes between setProd and the reading of the
        // clock.
        QVERIFY(std::chrono::abs(request.expirationDate.difference(yearOn)) < 1min);
        // The product is the one given, its lists in their stored order.
        QCOMPARE(product->prices, QList<Price>({tier(90, 10), tier(100, 1), tier(80, 50)}));
        QCOMPARE(product->purchasePrices, QList<Price>({tier(55, 0), tier(60, 20), tier(58, 5)}));
        // Shared pointers compare by address, so this proves identity and not just equal content.
        QCOMPARE(request.prod(), product);

        // Taking the product away also takes what came from it: ids, currency, flavor, price and
        // lot.
        request.setProd(nullptr);
        QVERIFY(!request.prod() && !request.flavor);
        // Joined texts are empty only if each part is, so one comparison covers three fields.
        QCOMPARE(request.productId + request.storeId + request.currency, QString());
        QCOMPARE(request.price, Price{});
        QCOMPARE(request.purchasePrice, Price{});
    }

    void productWithoutLotsOrTiersIsRefused() {
        ProductRequest request =
            ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, extinguisher());
        // The written document is kept as a snapshot, since == looks at id and flavor alone and
        // would miss a changed price or product id.
        const QVariantMap before = request.json().toMap();
        auto noLots = extinguisher();
        // A new id makes a half-done change visible: had setProd stored the id before it threw,
        // the snapshot would differ.
        noLots->id = "p2";
        noLots->purchasePrices.clear();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, request.setProd(noLots));
        auto noTiers = extinguisher();
        noTiers->id = "p3";
        // This product has lots but no tiers, so both lists are checked before the request is
        // changed.
        noTiers->prices.clear();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, request.setProd(noTiers));
        // The request is left as it was.
        QCOMPARE(testing::documentDifference(request.json().toMap(), before), QString());
    }

    // Copies share the delivery place and loaded records until one changes
    // them: a change made through a copy never reaches the original.
    void copiesChangeTheirOwnRecords() {
        ProductRequest original;
        original.location = Address::empty();
        original.location->city = "Blida";
        ProductRequest copy = original;
        // Writing through the copy's location must give it a place of its own first. If both still
        // shared one, the original would read Oran.
        copy.location->city = "Oran";
        QCOMPARE(original.location->city, std::optional<QString>("Blida"));
        QCOMPARE(copy.location->city, std::optional<QString>("Oran"));

        ProductRequest same = original;
        QVERIFY(same.location == original.location);
        // Locations compare by content, so a freshly made Address with the same fields equals the
        // shared one.
        QVERIFY(same.location == std::optional<Address>(*original.location));
        // Clearing is a change as well: the copy lets go of its place and the original keeps it.
        same.location.reset();
        QVERIFY(same.location == std::nullopt && original.location);

        const ProductRequest withClient =
            original.copyWith({.client = Client{.id = "c1", .firstName = "Amel"}});
        // Loaded records follow the same rule: setClient on the copy must leave the first request
        // with c1.
        ProductRequest changed = withClient;
        changed.setClient(Client{.id = "c2"});
        QCOMPARE(withClient.client()->id, QStringLiteral("c1"));
        QCOMPARE(changed.client()->id, QStringLiteral("c2"));
    }

    void clientSetterRepricesAndClears() {
        ProductRequest request =
            ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, extinguisher());
        request.location = Address::empty();
        // The client's capacity becomes the quantity, and the price is picked again for it: 12
        // reaches the threshold of 10, so 90 applies.
        request.setClient(Client{.id = "c7",
                                 .firstName = "Amel",
                                 .lastName = "Haddad",
                                 .phoneNumber = "+213550123456",
                                 .fireExtinguisherCapacity = qlonglong(12)});
        QCOMPARE(request.clientId, QStringLiteral("c7"));
        QCOMPARE(request.displayName, QStringLiteral("Amel Haddad"));
        QCOMPARE(request.phoneNumber, QStringLiteral("+213550123456"));
        QCOMPARE(request.quantity(), Number(qlonglong(12)));
        QCOMPARE(request.price, tier(90, 10));
        QVERIFY(request.location);  // a client's address is no delivery place

        // A capacity of 6 falls back below 10, so the price returns to 100. The quantity stays a
        // real, as it was given.
        request.setClient(Client{.id = "c8", .fireExtinguisherCapacity = 6.0});
        QCOMPARE(request.quantity(), Number(6.0));
        QCOMPARE(request.price, tier(100, 1));

        // No capacity known: the quantity stays, never 0.
        request.setClient(Client{.id = "c9"});
        QCOMPARE(request.clientId, QStringLiteral("c9"));
        QCOMPARE(request.quantity(), Number(6.0));

        // Taking the client away clears the ids and texts copied from it, and the delivery place
        // too, although setting a client did not touch that place.
        request.setClient(std::nullopt);
        QVERIFY(!request.client() && !request.location);
        QCOMPARE(request.clientId + request.displayName + request.phoneNumber, QString());
    }

    void storeSetterKeepsOnlyItsOwnStore() {
        ProductRequest request = ProductRequest::fromJson(savedDocument());
        // A store whose id differs from storeId is ignored without an exception, so store() stays
        // empty.
        request.setStore(Store{.id = "other"});
        QVERIFY(!request.store());
        request.setStore(Store{.id = "s1", .name = "Feu Stop"});
        QCOMPARE(request.store()->name, QStringLiteral("Feu Stop"));
        // Neither a foreign store nor no store at all replaces the one already loaded. Unlike the
        // product and client setters, this one cannot be used to clear.
        request.setStore(Store{.id = "other"});
        request.setStore(std::nullopt);
        QCOMPARE(request.store()->name, QStringLiteral("Feu Stop"));
    }

    void newRequests() {
        const ProductRequest blank = ProductRequest::empty();
        QVERIFY(blank.isNew);
        QCOMPARE(blank.id, QStringLiteral("request-1"));
        QCOMPARE(blank.storeId, QStringLiteral("s1"));
        QCOMPARE(blank.autherId, QStringLiteral("u1"));
        QCOMPARE(blank.vat, 0.19);
        QCOMPARE(blank.status, RequestStatus::pending);
        QCOMPARE(blank.store()->id, QStringLiteral("s1"));

        // The selected store now differs from the product's. The store id is taken from the
        // product, s1, but the VAT from the selected store: 9 percent gives 0.09.
        services_->store = Store{.id = "s2", .tva = 9};
        auto product = extinguisher();
        const ProductRequest made = ProductRequest::fromOtherProperties(
            user("u2"),
            Client{.id = "c1", .firstName = "A", .lastName = "B", .fireExtinguisherCapacity = 6.0}, product);
        QCOMPARE(made.productId, QStringLiteral("p1"));
        QCOMPARE(made.storeId, QStringLiteral("s1"));
        // An author passed in goes before the signed-in user, who is u1 here.
        QCOMPARE(made.autherId, QStringLiteral("u2"));
        QCOMPARE(made.clientId, QStringLiteral("c1"));
        QCOMPARE(made.displayName, QStringLiteral("A B"));
        QCOMPARE(made.vat, 0.09);
        // The creation path does not take the capacity as quantity, though setClient would: 6 is
        // given here and one is used.
        QCOMPARE(made.quantity(), Number(qlonglong(1)));  // one, whatever the client's capacity
        QCOMPARE(made.price, tier(100, 1));
        QVERIFY(made.isNew && !made.doneExpiring);

        // Without a store the rate falls back to 0.19, and the request can still be made. Without
        // a user, as shown below, it cannot.
        services_->store.reset();
        const ProductRequest bare = ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, nullptr);
        QCOMPARE(bare.vat, 0.19);
        QCOMPARE(bare.autherId, QStringLiteral("u1"));
        QCOMPARE(bare.clientId + bare.productId + bare.storeId, QString());
        QCOMPARE(bare.price, Price{});

        services_->user.reset();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ProductRequest::empty());
        // Passing an author does not replace a signed-in user; the call throws although u2 and a
        // product are given. The missing store is not the cause, since the request above was made
        // without one.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ProductRequest::fromOtherProperties(user("u2"), std::nullopt, product));
    }

    void copyNeverClears() {
        const ProductRequest request =
            ProductRequest::fromOtherProperties(std::nullopt, std::nullopt, extinguisher());
        // An empty argument keeps each field. The written documents are compared because == would
        // look at id and flavor alone.
        ProductRequest same = request.copyWith({});
        ProductRequest original = request;
        QCOMPARE(testing::documentDifference(same.json().toMap(), original.json().toMap()), QString());
        QCOMPARE(same.prod(), request.prod());  // the same product, not a copy

        // A field given replaces the old value, and one left out is kept; flavor and expiration
        // date show the latter. There is no way to ask for an empty field here, unlike the
        // forced-null flags of Product's copyWith.
        const ProductRequest changed = request.copyWith({.doneDate = DateTime::local(2025, 4, 1),
                                                         .quantity = qlonglong(3),
                                                         .status = RequestStatus::done});
        QCOMPARE(changed.status, RequestStatus::done);
        QCOMPARE(changed.quantity(), Number(qlonglong(3)));
        QCOMPARE(changed.doneDate, std::optional(DateTime::local(2025, 4, 1)));
        QCOMPARE(changed.flavor, request.flavor);
        QCOMPARE(changed.expirationDate, request.expirationDate);
    }

    void equalityAndCodes_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<Flavor>>("flavor");
        QTest::addColumn<QString>("code");
        // FNV-1a 32 of the id's UTF-8 bytes, xor the flavor's code-point sum (+ 25 without colour).
        QTest::newRow("no flavor") << "r1" << std::optional<Flavor>() << "#C53FDAC";
        // The flavor adds 114 + 101 + 100 + 25 = 340, or 0x154, which is xored into the hash of
        // the id. Only the low digits can change, so the two parts stay easy to tell apart.
        QTest::newRow("flavor without colour")
            << "req-42" << std::optional(Flavor{.name = "red", .quantity = 1, .storedAvailable = true})
            << "#94C16E3C";
    }
    void equalityAndCodes() {
        QFETCH(QString, id);
        QFETCH(std::optional<Flavor>, flavor);
        QFETCH(QString, code);
        // The id is put into the document before reading, and the flavor set afterwards, so that
        // the saved flavor with its colour does not enter the code.
        ProductRequest request = ProductRequest::fromJson(with(savedDocument(), "id", id));
        request.flavor = flavor;
        QCOMPARE(request.displayCode(), code);

        ProductRequest twin = request;
        // Equality covers id and flavor: another discount leaves the requests equal, another
        // flavor with the same id does not.
        twin.discount = 999.0;
        QCOMPARE(request, twin);
        twin.flavor = Flavor{.name = "blue"};
        QVERIFY(!(request == twin));
    }

    void deepHashFollowsStoredFields() {
        const ProductRequest request = ProductRequest::fromJson(savedDocument());
        ProductRequest copy = ProductRequest::fromJson(savedDocument());
        QCOMPARE(copy.deepHashCode(), request.deepHashCode());
        // A loaded record is not part of the document, so it must not change the hash, or merely
        // showing a request would make it look edited.
        copy.setStore(Store{.id = "s1"});  // loaded, not stored
        QCOMPARE(copy.deepHashCode(), request.deepHashCode());

        // Each change is made on a new copy and held against the same unchanged request, so the
        // changes cannot cancel each other out.
        const auto changedBy = [&](const std::function<void(ProductRequest&)>& change) {
            ProductRequest other = request;
            change(other);
            return other.deepHashCode() != request.deepHashCode();
        };
        QVERIFY(changedBy([](ProductRequest& r) { r.discount = 49.0; }));
        QVERIFY(changedBy([](ProductRequest& r) { r.sms.sentByStage[ExpirationStatus::warning] = true; }));
        // The city is reached through the shared delivery place. The copy must take its own first,
        // or both hashes would change together and the check would fail.
        QVERIFY(changedBy([](ProductRequest& r) { r.location->city = "Oran"; }));
        QVERIFY(
            changedBy([](ProductRequest& r) { r.deliveryPrice = 200.0; }));  // the same amount, another kind
        // One microsecond is enough, so the hash uses the full precision of the stored timestamp.
        QVERIFY(changedBy([](ProductRequest& r) { r.expirationDate = r.expirationDate.add(1us); }));
    }

    void addresses() {
        const ProductRequest request = ProductRequest::fromJson(savedDocument());
        // The domain set in initTestCase has capital letters and comes out in lower case; the
        // request id and store id are put in the address as they are.
        QCOMPARE(request.qrUrl(), QStringLiteral("https://shop.example/orders/r1?store=s1"));
        QCOMPARE(request.path(), QStringLiteral("stores/s1/requests/r1"));
        QCOMPARE(request.smsSent(), 1);
    }

    void statusDates() {
        const QLocale english = LocalS::supportedLocales()[0];
        // The status dates are formatted as text, so the locale is fixed first to keep the result
        // independent of the machine's language.
        LocalS::locale().add(english);
        ProductRequest request = ProductRequest::fromJson(savedDocument());
        // A pending request is dated by its creation: 1741097229 s is 14:07 UTC on 4 March 2025,
        // still the same day at UTC+1.
        QCOMPARE(RequestStatus(RequestStatus::pending).orderByValue(request),
                 std::optional<QString>("04-03-2025"));
        // A request under delivery is dated by its acceptance, one day later in the saved
        // document.
        QCOMPARE(RequestStatus(RequestStatus::delivering).orderByValue(request),
                 std::optional<QString>("05-03-2025"));
        request.acceptDate.reset();
        // Without its date a status has no text at all. It does not fall back to the creation
        // date, which is still set.
        QCOMPARE(RequestStatus(RequestStatus::preparing).orderByValue(request), std::optional<QString>());
        QCOMPARE(RequestStatus(RequestStatus::refused).orderByValue(request), std::optional<QString>());
    }

    void loadingFillsOnlyWhatIsMissing() {
        auto stored = extinguisher();
        stored->prices = {tier(85, 10), tier(100, 1)};  // changed since the request was saved
        // The fake keeps its own copy of the product, keyed by id, and loadLocals finds it through
        // the request's productId.
        services_->products.insert("p1", *stored);
        services_->clients.insert("c1", Client{.id = "c1", .firstName = "Amel"});
        services_->users.insert("u9", user("u9"));

        // u9 is not the signed-in user, so this author has to come from the stored users.
        ProductRequest request = ProductRequest::fromJson(with(savedDocument(), "autherId", "u9"));
        // Reading fills in the signed-in user as author. It has to be emptied, or loading would
        // find nothing missing and leave it alone.
        request.auther.reset();
        testing::awaitTask(request.loadLocals());
        QCOMPARE(request.prod()->id, QStringLiteral("p1"));
        QCOMPARE(request.client()->firstName, QStringLiteral("Amel"));
        QCOMPARE(request.store()->id, QStringLiteral("s1"));
        QCOMPARE(request.auther, std::optional(user("u9")));
        QCOMPARE(request.price.value.toDouble(), 90.0);  // loading touches no price
        // The total prices the quantity with the tier that applies now.
        QCOMPARE(request.total(), 200.0 - 50 + 85 * 10);
        // What is saved agrees with itself: the tier written is the one the totals used.
        const JsonMap saved = request.json();
        QCOMPARE(saved.value("price").toMap().value("value").toDouble(), 85.0);
        QCOMPARE(saved.value("price").toMap().value("total").toDouble(), 850.0);
        QCOMPARE(saved.value("total").toDouble(), 1000.0);

        // The signed-in author comes from the session; a loaded product stays.
        services_->products.clear();
        ProductRequest mine = ProductRequest::fromJson(savedDocument());
        mine.auther.reset();
        // This product has three tiers and the stored one had two, so the size checked at the end
        // tells them apart.
        mine.setProd(extinguisher());
        testing::awaitTask(mine.loadLocals());
        // u1 was not added to the stored users, so it can only come from the session.
        QCOMPARE(mine.auther, std::optional(user("u1")));
        QCOMPARE(mine.prod()->prices.size(), 3);
    }
};

// The exit code is the result of qExec, 0 when the tests pass, so a test runner can see a failure
// without reading the output.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ProductRequestTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_product_request.moc"
