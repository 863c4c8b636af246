/*
 * Checks the store model: reading and writing its document, the defaults for missing keys, new
 * stores built for the signed-in user, copying, comparing and access rights. Small helpers build a
 * minimal and a full document, and tests vary one key at a time so that a result can be tied to
 * that key. Tests that depend on the current user create a local fake service object and set its
 * fields; the store code picks the user up from there without being passed it. The built-in sample
 * products and the database's own value check are covered too.
 */
#include <QtTest>
#include <cmath>

#include "engine/values/field_value.h"
#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/product.h"
#include "models/store.h"
#include "models/user.h"
#include "services/database/value_checks.h"
#include "tests/support/document_difference.h"
#include "tests/support/fake_model_services.h"

using namespace Qt::Literals::StringLiterals;
using engine::DateTime;

// Lets whole stores be cells of the comparison table.
Q_DECLARE_METATYPE(Store)

namespace {

// The last digit is a single-microsecond part, so a round trip that kept only milliseconds would
// be noticed.
const DateTime kCreated = DateTime::fromMicrosecondsSinceEpoch(1'760'000'000'000'007);
// A valid QVariant that holds null. It stands for a key stored with null, unlike QVariant(), which
// is invalid and means no key at all.
const QVariant kNull = QVariant::fromValue(nullptr);

QVariantMap address() {
    // Built through the address's own json(), so the nested map has the form that the model
    // writes.
    return Address{.geopoint = {36.7, 3.1}, .place_id = 3}.json().toMap();
}

// Only the keys a read requires.
QVariantMap requiredOnly() {
    // The lists for legalPhotos and whatsapp may be empty, but their keys have to be present.
    return {{"id", "s1"},
            {"email", "contact@tavok.dz"},
            {"type", "extinguishers"},
            {"address", address()},
            {"legalPhotos", QVariantList()},
            {"phone", QVariantList{"+213550000001"}},
            {"whatsapp", QVariantList()}};
}

// A document as json() writes it.
QVariantMap fullDocument() {
    // Unset optional fields appear as explicit nulls rather than missing keys. The value types
    // matter too: the rate is a double, the reminder count a 64-bit integer and the date a
    // timestamp, as the round-trip test compares against this map.
    return {{"id", "s1"},
            {"name", "Tavok Fire"},
            {"subName", "Blida"},
            {"currency", "DZD"},
            {"logo", "https://files/logo.png"},
            {"cover", kNull},
            {"phone", QVariantList{"+213550000001", "+213550000002"}},
            {"whatsapp", QVariantList{"+213550000003"}},
            {"email", "contact@tavok.dz"},
            {"type", "extinguishers"},
            {"address", address()},
            {"createdAt", QVariant::fromValue(MyDateTime::toTimestamp(kCreated))},
            {"employees", QVariantMap{{"u1", "owner"}, {"u2", "employee"}}},
            {"invites", QVariantMap{{"u3", "carrier"}}},
            {"rc", "16/00-1234567B"},
            {"mf", kNull},
            {"nif", "000216001234567"},
            {"ai", kNull},
            {"nis", kNull},
            {"rib", kNull},
            {"activity", "Recharge"},
            {"socialCapital", kNull},
            {"tva", 9.5},
            {"smsPerClient", qlonglong(2)},
            {"legalPhotos", QVariantList{"https://files/rc.png"}},
            {"deleted", false},
            {"isNew", false}};
}

// Works on its own copy, so calls can be nested and the caller's map stays as it was.
QVariantMap with(QVariantMap map, const QString& key, const QVariant& value) {
    // An invalid value removes the key, while kNull is valid and is inserted, so a table row can
    // ask for either case.
    if (value.isValid())
        map.insert(key, value);
    else
        map.remove(key);
    return map;
}

// Contact data and address are fixed so that tests can compare them with a new store. Without a
// second argument the user belongs to no store.
User signedIn(const QString& uid, User::Roles stores = {}) {
    return {.uid = uid,
            .email = u"amine@tavok.dz"_s,
            .phoneNumber = u"+213550123456"_s,
            .address = Address{.geopoint = {35.7, -0.6}, .place_id = 8},
            .stores = std::move(stores)};
}

}  // namespace

// Holds no members, so the tests share nothing through this object: each builds its own store and,
// where needed, its own services.
class StoreTest : public QObject {
    Q_OBJECT

private slots:
    void fullDocumentRoundTrips() {
        const Store store = Store::fromJson(fullDocument());
        // An empty difference text means that the two documents agree.
        QCOMPARE(testing::documentDifference(store.json().toMap(), fullDocument()), QString());
        // Checked separately because toMap() gives a map sorted by key, in which the written order
        // is lost.
        QCOMPARE(store.json().keys(),
                 QStringList({"id",       "name",          "subName",   "currency",     "logo",
                              "cover",    "phone",         "whatsapp",  "email",        "type",
                              "address",  "createdAt",     "employees", "invites",      "rc",
                              "mf",       "nif",           "ai",        "nis",          "rib",
                              "activity", "socialCapital", "tva",       "smsPerClient", "legalPhotos",
                              "deleted",  "isNew"}));
        QCOMPARE(store.createdAt, kCreated);
        // With true, the creation date is replaced by a marker for the server's time, so the local
        // value is not what gets written.
        QCOMPARE(store.json(true).value("createdAt").value<engine::FieldValue>().kind(),
                 engine::FieldValue::Kind::ServerTimestamp);
    }

    void requiredKeysAloneTakeTheDefaults() {
        // The missing creation date is filled from the clock, so it is checked against a reading
        // before and one after.
        const DateTime before = DateTime::now();
        const Store store = Store::fromJson(requiredOnly());
        QCOMPARE(store.name, QString());
        QCOMPARE(store.currency, QString());
        // A missing rate reads as 19 and a missing reminder count as 1, not as zero.
        QCOMPARE(store.tva, 19.0);
        QCOMPARE(store.smsPerClient, 1);
        QVERIFY(store.employees.empty() && store.invites.empty());
        QVERIFY(!store.logo && !store.rc);
        QVERIFY(!store.deleted && !store.isNew);
        QVERIFY(store.createdAt >= before && store.createdAt <= DateTime::now());
        // The rate must stay a double even when it is a whole number such as 19, and the count
        // must be written as a 64-bit integer.
        QCOMPARE(store.json().value("tva").typeId(), QMetaType::Double);
        QCOMPARE(store.json().value("smsPerClient").typeId(), QMetaType::LongLong);
    }

    // Numeric kinds are converted: an integer 9 reads as 9.0, and 2.7 is cut to 2, not rounded to
    // 3. Null acts like a missing key and gives the default.
    void numbersTakeTheirKind_data() {
        QTest::addColumn<QVariant>("tva");
        QTest::addColumn<QVariant>("smsPerClient");
        QTest::addColumn<double>("readTva");
        QTest::addColumn<int>("readSms");
        QTest::newRow("integer rate") << QVariant(9) << QVariant() << 9.0 << 1;
        QTest::newRow("real count truncated") << QVariant() << QVariant(2.7) << 19.0 << 2;
        QTest::newRow("null rate and count") << kNull << kNull << 19.0 << 1;
    }
    void numbersTakeTheirKind() {
        QFETCH(QVariant, tva);
        QFETCH(QVariant, smsPerClient);
        QFETCH(double, readTva);
        QFETCH(int, readSms);
        // The row's empty QVariant makes the inner or outer call drop its key, so one line serves
        // both missing and present values.
        const Store store =
            Store::fromJson(with(with(requiredOnly(), "tva", tva), "smsPerClient", smsPerClient));
        QCOMPARE(store.tva, readTva);
        QCOMPARE(store.smsPerClient, readSms);
    }

    // A single text becomes a list of one. A bare number or null reads as an empty list without
    // failing, although leaving the key out does fail.
    void phoneForms_data() {
        QTest::addColumn<QVariant>("phone");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("one text") << QVariant("+213550000001") << QStringList{"+213550000001"};
        QTest::newRow("list") << QVariant(QVariantList{"a", "b"}) << QStringList{"a", "b"};
        QTest::newRow("number") << QVariant(213550000001LL) << QStringList{};
        QTest::newRow("null") << kNull << QStringList{};
    }
    void phoneForms() {
        QFETCH(QVariant, phone);
        QFETCH(QStringList, read);
        QCOMPARE(Store::fromJson(with(requiredOnly(), "phone", phone)).phone, read);
        // WhatsApp numbers follow the same reading rules, so the same rows are used for both keys.
        QCOMPARE(Store::fromJson(with(requiredOnly(), "whatsapp", phone)).whatsapp, read);
    }

    void malformedFails_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");  // invalid: the key is removed
        // Makes one row for each required key, in which the invalid value has the key removed.
        for (const char* key : {"id", "email", "type", "address", "legalPhotos", "phone", "whatsapp"})
            QTest::addRow("no %s", key) << QString(key) << QVariant();
        QTest::newRow("id as number") << "id" << QVariant(1);
        QTest::newRow("address as text") << "address" << QVariant("Blida");
        QTest::newRow("legalPhotos as text") << "legalPhotos" << QVariant("https://files/rc.png");
        // A list is checked item by item, so one number in it fails the whole read, even though a
        // bare number in place of the list does not.
        QTest::newRow("phone list with a number") << "phone" << QVariant(QVariantList{"a", 5});
        QTest::newRow("unknown role") << "employees" << QVariant(QVariantMap{{"u1", "boss"}});
        // Text is not parsed into a number, so even "19" is rejected.
        QTest::newRow("tva as text") << "tva" << QVariant("19");
        QTest::newRow("name as number") << "name" << QVariant(3);
        QTest::newRow("deleted as text") << "deleted" << QVariant("no");
    }
    void malformedFails() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // Starts from a full valid document, so the changed key is the only possible cause of the
        // error.
        QVERIFY_THROWS_EXCEPTION(FormatError, Store::fromJson(with(fullDocument(), key, value)));
    }

    void roleNamesIgnoreCase() {
        const Store store = Store::fromJson(with(requiredOnly(), "employees", QVariantMap{{"u1", "Owner"}}));
        QCOMPARE(store.employees.at("u1"), Role::owner);
    }

    void newStoreOfTheSignedInUser() {
        // The fake services have to exist, with their user set, before Store::empty() is called.
        testing::FakeModelServices services;
        services.user = signedIn("u1");
        const Store store = Store::empty(std::nullopt, u"EUR"_s);
        // Neither an id argument nor a selected store is given, so the id comes from the fake
        // service.
        QCOMPARE(store.id, u"store-1"_s);
        QCOMPARE(store.currency, u"EUR"_s);
        QCOMPARE(store.phone, QStringList{"+213550123456"});
        // The user's one phone number fills both lists.
        QCOMPARE(store.whatsapp, store.phone);
        QCOMPARE(store.email, u"amine@tavok.dz"_s);
        QVERIFY(store.address == *services.user->address);
        // The creator becomes the only employee, with the owner role.
        QCOMPARE(store.employees, (Store::Roles{{u"u1"_s, Role::owner}}));
        QCOMPARE(store.tva, 19.0);
        QCOMPARE(store.smsPerClient, 1);
        QVERIFY(store.isNew);
        // The logo is present but empty here, unlike in a store read without the key, where the
        // optional has no value.
        QCOMPARE(store.logo, std::optional(QString()));
        // Contact data, address and an owner do not yet make the store complete.
        QVERIFY(!store.isFullStore());

        // The id is chosen in a fixed order: a given one wins over the selected store, and the
        // selected store wins over a new id.
        services.storeId = u"selected"_s;
        QCOMPARE(Store::empty().id, u"selected"_s);
        QCOMPARE(Store::empty().currency, u"DZD"_s);
        QCOMPARE(Store::empty(u"given"_s).id, u"given"_s);
    }

    void newStoreWithoutPhoneOrAddress() {
        testing::FakeModelServices services;
        // An empty phone number must give empty lists, not lists with one empty text. The missing
        // email reads as an empty text.
        services.user = User{.uid = u"u1"_s, .phoneNumber = u""_s};
        const Store store = Store::empty();
        QVERIFY(store.phone.isEmpty() && store.whatsapp.isEmpty());
        QVERIFY(store.address.isEmpty());
        QCOMPARE(store.email, QString());
    }

    void newStoreNeedsASignedInUser() {
        // No user is set, so there is nobody to own the store and creation throws.
        testing::FakeModelServices services;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Store::empty());
    }

    void completeness() {
        testing::FakeModelServices services;
        services.user = User{.uid = u"u1"_s};
        const Store fresh = Store::empty(u"s1"_s);
        QVERIFY(!fresh.isFullStore());
        // Currency and owner already come from Store::empty(), so address, name and phone are all
        // that has to be added. The lines below then spoil one field at a time.
        const Store complete = fresh.copyWith({.address = Address{.geopoint = {36.7, 3.1}, .place_id = 3},
                                               .name = u"Tavok Fire"_s,
                                               .phone = QStringList{"+213550000001"}});
        QVERIFY(complete.isFullStore());
        // An empty first number makes the store incomplete even though a usable one follows.
        QVERIFY(!complete.copyWith({.phone = QStringList{"", "+213550000001"}}).isFullStore());
        QVERIFY(!complete.copyWith({.currency = u""_s}).isFullStore());
        QVERIFY(!complete.copyWith({.employees = Store::Roles{}}).isFullStore());
    }

    void copyWithChangesOnlyWhatIsGiven() {
        const Store store = Store::fromJson(fullDocument());
        // An empty change set must reproduce the document exactly, including its nulls.
        QCOMPARE(testing::documentDifference(store.copyWith({}).json().toMap(), fullDocument()), QString());
        const Store taxed = store.copyWith({.tva = 9.0});
        // The expected document differs in the rate alone, so a side effect on another key would
        // show up in the difference.
        QCOMPARE(testing::documentDifference(taxed.json().toMap(), with(fullDocument(), "tva", 9.0)),
                 QString());
    }

    void deepCompare_data() {
        QTest::addColumn<Store>("other");
        QTest::addColumn<bool>("same");
        const Store store = Store::fromJson(fullDocument());
        QTest::newRow("a copy") << store.copyWith({}) << true;
        // Employees are a mapping, so the order in which they are listed has no effect. Phones are
        // a list, and swapping two of them makes the stores differ.
        QTest::newRow("employees listed in another order")
            << Store::fromJson(
                   with(fullDocument(), "employees", QVariantMap{{"u2", "employee"}, {"u1", "owner"}}))
            << true;
        QTest::newRow("phones in another order")
            << store.copyWith({.phone = QStringList{"+213550000002", "+213550000001"}}) << false;
        QTest::newRow("another role")
            << store.copyWith({.employees = Store::Roles{{u"u1"_s, Role::owner}, {u"u2"_s, Role::manager}}})
            << false;
        QTest::newRow("another rate") << store.copyWith({.tva = 19.0}) << false;
        // A creation date is also accepted as text. The store is otherwise the same, so the
        // different moment alone decides the result.
        QTest::newRow("another instant")
            << Store::fromJson(with(fullDocument(), "createdAt", "2025-10-09T10:00:00.000001")) << false;
        QTest::newRow("same id, another name") << store.copyWith({.name = u"Other"_s}) << false;
    }
    void deepCompare() {
        QFETCH(Store, other);
        QFETCH(bool, same);
        const Store store = Store::fromJson(fullDocument());
        QCOMPARE(store.deepCompare(other), same);
        // Plain equality still holds in every row, because it looks at the id only and each row
        // keeps "s1".
        QVERIFY(store == other);
    }

    // NaN is not equal to itself, so even a store compared with itself comes out different.
    void rateThatIsNoNumberNeverCompares() {
        const Store odd = Store::fromJson(fullDocument()).copyWith({.tva = std::nan("")});
        QVERIFY(!odd.deepCompare(odd));
    }

    // The role is known from two sides, the user's own list and the store's employees, and both
    // are checked against the role needed, which is itself sufficient.
    void permission_data() {
        QTest::addColumn<Role>("mine");
        QTest::addColumn<Role>("theirs");
        QTest::addColumn<Role>("required");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("manager both sides, employee needed")
            << Role(Role::manager) << Role(Role::manager) << Role(Role::employee) << true;
        QTest::newRow("exactly the role needed")
            << Role(Role::employee) << Role(Role::employee) << Role(Role::employee) << true;
        QTest::newRow("below the role needed")
            << Role(Role::employee) << Role(Role::employee) << Role(Role::manager) << false;
        // Both sides reach employee here, yet access is refused because they disagree: the user
        // claims manager and the store says employee.
        QTest::newRow("manager, store says employee")
            << Role(Role::manager) << Role(Role::employee) << Role(Role::employee) << false;
    }
    void permission() {
        QFETCH(Role, mine);
        QFETCH(Role, theirs);
        QFETCH(Role, required);
        QFETCH(bool, allowed);
        testing::FakeModelServices services;
        services.user = signedIn("u1", {{u"s1"_s, mine}});
        const Store store =
            Store::fromJson(with(fullDocument(), "employees", QVariantMap{{"u1", theirs.name()}}));
        QCOMPARE(store.permission(required), allowed);
        // The role is taken from the user's own list, so it stays "mine" even when the store
        // records another one and permission is refused.
        QCOMPARE(store.role(*services.user), std::optional<Role>(mine));
    }

    // Even the lowest role, client, is refused unless both sides list the membership.
    void oneSidedMembershipGrantsNothing() {
        testing::FakeModelServices services;
        const Store store = Store::fromJson(fullDocument());  // u1 is the owner there
        QVERIFY(!store.permission(Role::client));
        // The store names u1 as owner, but the user's list is empty, so role() finds nothing
        // either.
        services.user = signedIn("u1");
        QVERIFY(!store.permission(Role::client));
        QCOMPARE(store.role(*services.user), std::optional<Role>());
        // The reverse case: the user claims to be owner, but the store has no u9.
        services.user = signedIn("u9", {{u"s1"_s, Role::owner}});
        QVERIFY(!store.permission(Role::client));
    }

    void samplesReadAsProducts() {
        const QList<Product>& samples = Store::defaultProduct();
        // Compared first because a failed QCOMPARE leaves the function, which keeps the index into
        // the three-item lists below in range.
        QCOMPARE(samples.size(), 3);
        // Comparing addresses shows that the same list is returned each time and not rebuilt, so
        // the reference stays usable across calls.
        QCOMPARE(&samples, &Store::defaultProduct());
        const QStringList ids{"iyqjymSmQMYjD7IvDySO", "i8QsG4xXIl0MHDOuk8sG", "TMs5bbZunoZHLKFUxmT6"};
        const QList<double> stockValues{50000, 150000, 15000};
        const QList<double> stockQuantities{1000, 150, 500};
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const Product& product = samples[i];
            QCOMPARE(product.id, ids[i]);
            QCOMPARE(product.stockValue(), stockValues[i]);
            QCOMPARE(product.quantity(), stockQuantities[i]);
            QCOMPARE(product.storeId, u"AS7DAhjFvRinxSXLvqfT"_s);
            QCOMPARE(product.currency, u"DZD"_s);
            QVERIFY(product.isActive);
            QVERIFY(product.offerPrice.isEmpty() && product.flavors.isEmpty() && !product.barcode);
            QCOMPARE(product.photos.size(), 1);
            QCOMPARE(product.prices.size(), 1);
            QCOMPARE(product.expirationDuration, std::optional(Product::Duration(15'778'800'000'000)));
            QVERIFY(product.expirationDate);
            QVERIFY(product.description && product.description->contains(u"[1]"_s));
        }
        QCOMPARE(samples[0].prices[0].unit, std::optional(u"Kilogram"_s));
        // An absent unit must stay absent and not turn into an empty text.
        QCOMPARE(samples[1].prices[0].unit, std::optional<QString>());
        QCOMPARE(samples[0].brand, std::optional<QString>());
        // The third sample has an empty brand while the first has none, and the reader keeps the
        // two apart.
        QCOMPARE(samples[2].brand, std::optional(QString()));
        QCOMPARE(samples[1].name, u"جديد"_s);
        // The expected date is midnight in local time, so both sides are compared as instants.
        QCOMPARE(samples[2].expirationDate->microsecondsSinceEpoch(),
                 DateTime::local(2026, 4, 10).microsecondsSinceEpoch());
    }

    void equalityAndHashById() {
        const Store store = Store::fromJson(fullDocument());
        // A store built from just an id equals the fully read one, since the other fields take no
        // part in equality.
        QVERIFY(store == Store{.id = u"s1"_s});
        QVERIFY(!(store == Store{.id = u"s2"_s}));
        // Equal stores must have equal hashes, so the hash may depend on the id alone.
        QCOMPARE(qHash(store), size_t(50));
    }

    void storedFormIsAcceptedByTheDatabase() {
        const Store store = Store::fromJson(fullDocument());
        // Both written forms are checked, one with the server time marker and one with a real
        // timestamp, because they put different value types under createdAt.
        QVERIFY_THROWS_NO_EXCEPTION(ValueChecks::checkDocumentData(store.json(true).toMap()));
        QVERIFY_THROWS_NO_EXCEPTION(ValueChecks::checkDocumentData(store.json(false).toMap()));
    }
};

// The tests run with a core application only, without a GUI.
QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
