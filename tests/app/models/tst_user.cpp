/*
 * Checks how a User is read from a stored document, written back and copied, and what it answers
 * about names, sign-up state and store permissions. Most cases start from one of two documents, a
 * complete one and one holding just the uid, pass it through fromJson() and compare either the
 * fields or the output of json(). Qt Test runs a slot once per row when a slot of the same name
 * ending in _data fills a table for it. Permission cases also need fake model services, because
 * the current store comes from there and not from the user.
 */
#include <QtTest>

#include "engine/values/field_value.h"
#include "extensions/my_date_time.h"
#include "models/firebase_user_exist_exception.h"
#include "models/json_reader.h"
#include "models/no_firebase_user_exception.h"
#include "models/store.h"
#include "models/user.h"
#include "services/database/value_checks.h"
#include "tests/support/document_difference.h"
#include "tests/support/fake_model_services.h"

using namespace Qt::Literals::StringLiterals;
using engine::DateTime;

// Table rows are held as QVariant, so User has to be a known metatype for addColumn and QFETCH to
// carry it.
Q_DECLARE_METATYPE(User)

namespace {

// Both times end in odd microseconds so that lost precision shows: cut to milliseconds, 654'321
// would come back as 654'000 and the 1 in kBirth as 0.
const DateTime kCreated = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'654'321);
const DateTime kBirth = DateTime::fromMicrosecondsSinceEpoch(631'152'000'000'001);

QVariant timestamp(const DateTime& date) {
    return QVariant::fromValue(MyDateTime::toTimestamp(date));
}

// The smallest document fromJson() accepts, since removing the uid as well is a FormatError.
QVariantMap onlyUid() {
    return {{"uid", "u1"}};
}

// A document as json() writes it for a complete profile.
QVariantMap fullDocument() {
    // The flags are the opposite of the defaults for missing keys (active true, requestDelete
    // false), so a reader that skipped them would fail the round trip. newUser has to stay false
    // here: with true, json() would write a server stamp in place of createdAt.
    return {{"uid", "u1"},
            {"active", false},
            {"requestDelete", true},
            {"email", "amine@tavok.dz"},
            {"firstName", "Amine"},
            {"lastName", "Benali"},
            {"phoneNumber", "+213550123456"},
            {"avatar", "https://files/u1.png"},
            {"address", Address{.geopoint = {36.7, 3.1}, .place_id = 9}.json().toMap()},
            {"newUser", false},
            {"createdAt", timestamp(kCreated)},
            {"dateOfBirth", timestamp(kBirth)},
            {"name", "Amine B."},
            {"occupation", "Technician"},
            {"primaryAddress", qlonglong(2)},
            {"stores", QVariantMap{{"s1", "owner"}, {"s2", "employee"}}},
            {"invites", QVariantMap{{"s3", "manager"}}}};
}

// Gives the current store the id s1, which the permission rows use as the key on the user's side.
Store storeWithEmployees(Store::Roles employees) {
    return {.id = u"s1"_s, .email = u""_s, .type = u""_s, .employees = std::move(employees)};
}

}  // namespace

class UserTest : public QObject {
    Q_OBJECT

private slots:
    void fullDocumentRoundTrips() {
        const User user = User::fromJson(fullDocument());
        // An empty difference means the documents match; otherwise QCOMPARE prints the returned
        // text, which tells more than a plain map comparison.
        QCOMPARE(testing::documentDifference(user.json().toMap(), fullDocument()), QString());
        // A QVariantMap sorts its keys, so the comparison above can't see their order. It is
        // checked here on the JsonMap itself.
        QCOMPARE(user.json().keys(),
                 QStringList({"uid", "active", "requestDelete", "email", "firstName", "lastName",
                              "phoneNumber", "avatar", "address", "newUser", "createdAt", "dateOfBirth",
                              "name", "occupation", "primaryAddress", "stores", "invites"}));
        QCOMPARE(user.createdAt, std::optional(kCreated));
        QCOMPARE(user.dateOfBirth, std::optional(kBirth));
        QCOMPARE(user.hasStoreRole("s2"), std::optional<Role>(Role::employee));
        QCOMPARE(user.hasInvite("s3"), std::optional<Role>(Role::manager));
        // s1 is in stores but not in invites, so this shows that the two maps are looked up
        // separately.
        QCOMPARE(user.hasInvite("s1"), std::optional<Role>());
    }

    void onlyUidTakesTheDefaults() {
        // A missing createdAt is filled with the current time, so the test brackets it between two
        // clock readings. The bounds are inclusive because the readings may be equal.
        const DateTime before = DateTime::now();
        const User user = User::fromJson(onlyUid());
        QVERIFY(user.active);
        QVERIFY(!user.requestDelete);
        QVERIFY(user.stores.empty() && user.invites.empty());
        QVERIFY(user.createdAt && *user.createdAt >= before && *user.createdAt <= DateTime::now());
        QVERIFY(!user.dateOfBirth && !user.newUser && !user.address);
        QVERIFY(!user.isSignedUp());
        QCOMPARE(user.hasStoreRole("s1"), std::optional<Role>());
    }

    void jsonKeys_data() {
        QTest::addColumn<User>("user");
        QTest::addColumn<QStringList>("keys");
        // json() writes the first three keys and the tail even when nothing is set, while an unset
        // field in between, such as email or createdAt, leaves its key out. A User built directly
        // has no createdAt, unlike one read by fromJson().
        const QStringList always{"uid", "active", "requestDelete"};
        const QStringList tail{"name", "occupation", "primaryAddress", "stores", "invites"};
        QTest::newRow("nothing set") << User{.uid = u"u1"_s} << always + tail;
        QTest::newRow("no e-mail") << User{.uid = u"u1"_s, .createdAt = kCreated, .firstName = u"A"_s}
                                   << always + QStringList{"firstName", "createdAt"} + tail;
    }
    void jsonKeys() {
        QFETCH(User, user);
        QFETCH(QStringList, keys);
        const JsonMap json = user.json();
        QCOMPARE(json.keys(), keys);
        // An unset tail value is an explicit null, not an invalid QVariant, which would have the
        // type UnknownType.
        QCOMPARE(json.value("primaryAddress").typeId(), QMetaType::Nullptr);
        QCOMPARE(json.value("name").typeId(), QMetaType::Nullptr);
    }

    void newUserCreationIsStampedByTheServer() {
        // While newUser is true, json() puts a server timestamp marker in createdAt and the local
        // kCreated is not written. The field itself is kept, so the copy with newUser false writes
        // kCreated again.
        const User fresh{.uid = u"u1"_s, .newUser = true, .createdAt = kCreated};
        QCOMPARE(fresh.json().value("createdAt").value<engine::FieldValue>().kind(),
                 engine::FieldValue::Kind::ServerTimestamp);
        const User known = fresh.copyWith({.newUser = false});
        QCOMPARE(known.json().value("createdAt").value<engine::Timestamp>(),
                 MyDateTime::toTimestamp(kCreated));
    }

    void malformedFails_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");  // invalid: the key is removed
        QTest::newRow("no uid") << "uid" << QVariant();
        QTest::newRow("uid as number") << "uid" << QVariant(7);
        QTest::newRow("unknown role in stores") << "stores" << QVariant(QVariantMap{{"s1", "boss"}});
        QTest::newRow("role as number in invites") << "invites" << QVariant(QVariantMap{{"s1", 3}});
        QTest::newRow("stores as list") << "stores" << QVariant(QVariantList{"s1"});
        QTest::newRow("active as text") << "active" << QVariant("true");
        QTest::newRow("email as number") << "email" << QVariant(1);
        // A whole number stored as a double is refused too: 1.0 is not converted to 1, just as the
        // text "true" above is not converted to a bool.
        QTest::newRow("primaryAddress as real") << "primaryAddress" << QVariant(1.0);
        QTest::newRow("address without point") << "address" << QVariant(QVariantMap{{"city", "Oran"}});
        QTest::newRow("dateOfBirth as number") << "dateOfBirth" << QVariant(631152000);
    }
    void malformedFails() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // Each row spoils one key of an otherwise complete document, so the FormatError can be put
        // down to that key.
        QVariantMap stored = fullDocument();
        if (value.isValid())
            stored.insert(key, value);
        else
            stored.remove(key);
        QVERIFY_THROWS_EXCEPTION(FormatError, User::fromJson(stored));
    }

    void explicitNullsReadAsAbsent() {
        QVariantMap stored = fullDocument();
        // A null must not be treated as a wrong type: the optional fields become unset and stores
        // becomes an empty map, where a list in its place is an error.
        for (const char* key : {"address", "dateOfBirth", "primaryAddress", "email", "stores"})
            stored.insert(key, QVariant::fromValue(nullptr));
        const User user = User::fromJson(stored);
        QVERIFY(!user.address && !user.dateOfBirth && !user.primaryAddress && !user.email);
        QVERIFY(user.stores.empty());
    }

    void roleNamesIgnoreCase() {
        const User user = User::fromJson({{"uid", "u1"}, {"stores", QVariantMap{{"s1", "MANAGER"}}}});
        QCOMPARE(user.hasStoreRole("s1"), std::optional<Role>(Role::manager));
        // Reading accepts any case but writing uses lower case, so "MANAGER" is stored as
        // "manager" after a load and save.
        QCOMPARE(user.json().value("stores"), QVariant(QVariantMap{{"s1", "manager"}}));
    }

    void displayName_data() {
        QTest::addColumn<User>("user");
        QTest::addColumn<QString>("name");
        QTest::newRow("both") << User{.firstName = u"Amine"_s, .lastName = u"Benali"_s} << "Amine Benali";
        // The space belongs to the pair of names, so a single name must come out without a leading
        // or trailing one.
        QTest::newRow("last only") << User{.lastName = u"Benali"_s} << "Benali";
        QTest::newRow("first only") << User{.firstName = u"Amine"_s} << "Amine";
        QTest::newRow("neither") << User{} << "";
    }
    void displayName() {
        QFETCH(User, user);
        QFETCH(QString, name);
        QCOMPARE(user.displayName(), name);
    }

    void isSignedUp_data() {
        QTest::addColumn<User>("user");
        QTest::addColumn<bool>("signedUp");
        const User complete = User::fromJson(fullDocument());
        QTest::newRow("complete") << complete << true;
        // An empty text counts as missing, although the field is set.
        QTest::newRow("empty phone") << complete.copyWith({.phoneNumber = u""_s}) << false;
        QTest::newRow("empty first name") << complete.copyWith({.firstName = u""_s}) << false;
        // Built from scratch because a field left out of copyWith() keeps its value, so a copy of
        // the complete user would still have its address.
        QTest::newRow("no address") << User{.uid = u"u1"_s,
                                            .firstName = u"A"_s,
                                            .lastName = u"B"_s,
                                            .phoneNumber = u"+213550123456"_s}
                                    << false;
        // An address that is set but empty is enough, and so is a phone number as short as
        // "+2135": the check asks for presence, not for a plausible value.
        QTest::newRow("phone set later") << User::fromJson(onlyUid()).copyWith({.address = Address::empty(),
                                                                                .firstName = u"A"_s,
                                                                                .lastName = u"B"_s,
                                                                                .phoneNumber = u"+2135"_s})
                                         << true;
    }
    void isSignedUp() {
        QFETCH(User, user);
        QFETCH(bool, signedUp);
        QCOMPARE(user.isSignedUp(), signedUp);
    }

    void copyWithKeepsTheRest() {
        const User user = User::fromJson(fullDocument());
        // A given map replaces the old one and is not merged into it, so s1 and s2 are gone from
        // the copy and s9 alone remains.
        const User copy = user.copyWith({.stores = User::Roles{{u"s9"_s, Role::admin}}});
        QVariantMap expected = fullDocument();
        expected.insert("stores", QVariantMap{{"s9", "admin"}});
        QCOMPARE(testing::documentDifference(copy.json().toMap(), expected), QString());
        QCOMPARE(testing::documentDifference(user.copyWith({}).json().toMap(), fullDocument()), QString());
    }

    void equalityAndHashByUid() {
        const User user = User::fromJson(fullDocument());
        // Just the uid decides equality, so the complete user equals one with every other field
        // unset.
        QVERIFY(user == User{.uid = u"u1"_s});
        QVERIFY(!(user == User{.uid = u"u2x"_s}));
        // Equal users must have equal hashes to work as keys in a QHash or QSet. The exact value
        // is pinned, so a new hash formula that gives another result for this uid fails here.
        QCOMPARE(qHash(user), size_t(4));
    }

    void permission_data() {
        QTest::addColumn<User::Roles>("userStores");
        QTest::addColumn<Store::Roles>("storeEmployees");
        QTest::addColumn<bool>("allowed");
        // One helper serves both columns, but the keys differ: the user's map is keyed by store
        // id, the store's map by user id.
        const auto roles = [](const QString& id, Role role) { return std::map<QString, Role>{{id, role}}; };
        QTest::newRow("manager both sides")
            << roles("s1", Role::manager) << roles("u1", Role::manager) << true;
        QTest::newRow("owner both sides") << roles("s1", Role::owner) << roles("u1", Role::owner) << true;
        // Agreement between the sides is not sufficient, since an employee on both is still
        // refused.
        QTest::newRow("employee both sides")
            << roles("s1", Role::employee) << roles("u1", Role::employee) << false;
        QTest::newRow("manager, store says employee")
            << roles("s1", Role::manager) << roles("u1", Role::employee) << false;
        // A high role on each side is not sufficient either when the two differ.
        QTest::newRow("admin, store says owner")
            << roles("s1", Role::admin) << roles("u1", Role::owner) << false;
        QTest::newRow("store lacks the user")
            << roles("s1", Role::owner) << roles("u2", Role::owner) << false;
        // The user owns s2, but the current store is s1, so a role in another store gives nothing
        // here.
        QTest::newRow("user lacks the store")
            << roles("s2", Role::owner) << roles("u1", Role::owner) << false;
        QTest::newRow("empty stores") << User::Roles{} << roles("u1", Role::owner) << false;
    }
    void permission() {
        QFETCH(User::Roles, userStores);
        QFETCH(Store::Roles, storeEmployees);
        QFETCH(bool, allowed);
        // permission() takes no arguments and finds the current store through these services, so
        // they must be set up before the call and outlive it.
        testing::FakeModelServices services;
        services.store = storeWithEmployees(storeEmployees);
        const User user{.uid = u"u1"_s, .stores = userStores};
        QCOMPARE(user.permission(), allowed);
    }

    void noCurrentStoreGivesNoPermission() {
        // The store is left unset, so even an owner of s1 is refused.
        testing::FakeModelServices services;
        const User owner{.uid = u"u1"_s, .stores = {{u"s1"_s, Role::owner}}};
        QVERIFY(!owner.permission());
    }

    void signInFailuresCarryTheirMessage() {
        const NoFirebaseUserException noUser(u"no_user"_s);
        QCOMPARE(noUser.message(), u"no_user"_s);
        // toString() puts the class name before the text, while message() and what() give the text
        // alone.
        QCOMPARE(noUser.toString(), u"NoFirebaseUserException: no_user"_s);
        QCOMPARE(QString::fromStdString(noUser.what()), u"no_user"_s);
        const FirebaseUserExistException exists(u"user_exist"_s);
        QCOMPARE(exists.toString(), u"FirebaseUserExistException: user_exist"_s);
    }

    void storedFormIsAcceptedByTheDatabase() {
        QVERIFY_THROWS_NO_EXCEPTION(
            ValueChecks::checkDocumentData(User::fromJson(fullDocument()).json().toMap()));
        // A new user is checked separately because its createdAt is a server timestamp marker, a
        // different kind of value from the Timestamp in the complete document.
        const User fresh{.uid = u"u1"_s, .newUser = true, .createdAt = kCreated};
        QVERIFY_THROWS_NO_EXCEPTION(ValueChecks::checkDocumentData(fresh.json().toMap()));
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(UserTest)
#include "tst_user.moc"
