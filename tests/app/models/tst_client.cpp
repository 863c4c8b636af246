/*
 * Checks that clients survive writing and reading, that malformed documents are refused, and how
 * copies, equality, labels and the saved order of clients behave. Most tests start from
 * minimalDocument() or fullDocument(), read it with Client::fromJson and look at the fields or at
 * json(), with written() taking out the differences that are expected. The saved order is shared
 * by the whole process and kept in LocalSettings; it is restored only once the event loop runs, so
 * the first slot must see it before other code does. Client::empty() takes its store from
 * FakeModelServices, set up in the test that calls it.
 */
#include <QtTest>

#include "engine/values/field_value.h"
#include "engine/values/timestamp.h"
#include "extensions/my_date_time.h"
#include "models/client.h"
#include "models/client_order_by.h"
#include "models/json_reader.h"
#include "services/database/value_checks.h"
#include "tests/support/document_difference.h"
#include "tests/support/fake_model_services.h"
#include "tests/support/language_switch.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;
using engine::DateTime;

// A column type in orderFromString_data, where an absent text and an empty one are separate cases.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The last six digits are microseconds: 1,765,000,000 s and 0.123456 s. Cutting to milliseconds
// anywhere on the way would give 0.123000 and fail the createdAt checks.
const DateTime kCreated = DateTime::fromMicrosecondsSinceEpoch(1'765'000'000'123'456);

// Holds the seven keys that malformedFails_data removes one by one, plus createdAt, which may be
// missing. The capacity is an integer here and a real in fullDocument(), so both kinds of number
// are covered.
QVariantMap minimalDocument() {
    return {{"id", "c1"},
            {"storeID", "s1"},
            {"firstName", "Amine"},
            {"lastName", "Benali"},
            {"phoneNumber", "+213550123456"},
            {"fireExtinguisherCapacity", qlonglong(6)},
            {"fireExtinguisherUnit", "kg"},
            {"createdAt", QVariant::fromValue(MyDateTime::toTimestamp(kCreated))}};
}

// Builds on the minimal document; insert() replaces the capacity 6 with 2.5, because a QVariantMap
// keeps one value per key. The address is in its stored form, null keys included.
QVariantMap fullDocument() {
    QVariantMap map = minimalDocument();
    map.insert(
        {{"avatar", "https://files/c1.png"},
         {"email", "a@b.dz"},
         {"carType", "Renault"},
         {"yearModel", "2019"},
         {"rc", "16/00-123"},
         {"mf", "MF1"},
         {"nif", "NIF1"},
         {"ai", "AI1"},
         {"nis", "NIS1"},
         {"rib", "RIB1"},
         {"activity", "Transport"},
         {"socialCapital", "100000"},
         {"fireExtinguisherCapacity", 2.5},
         {"address", Address{.geopoint = {36.7, 3.1}, .place_id = 4, .city = u"Blida"_s}.json().toMap()}});
    return map;
}

// What json() writes that a document does not hold, and the reverse.
QVariantMap written(const Client& client) {
    QVariantMap map = client.json().toMap();
    // Derived from the two names by json(), so the fixtures have no such key.
    map.remove("displayName");
    // erase() returns the entry after the removed one, so the iterator is advanced only when
    // nothing was erased. Only nulls at the top level go; those inside address stay, as they do in
    // fullDocument().
    for (auto it = map.begin(); it != map.end();)
        it = it->typeId() == QMetaType::Nullptr ? map.erase(it) : std::next(it);
    return map;
}

}  // namespace

// Qt Test runs private slots in the order of their declaration. A slot placed above
// storedOrderIsRestoredAndKept that reads ClientOrderBy::value() could start the restore early and
// break its first check.
class ClientTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages_;

private slots:
    // Runs before anything else touches the stored order: the app restarting.
    void storedOrderIsRestoredAndKept() {
        // The setting must be in place before the first value() call. That call still gives the
        // default firstName, and the stored order arrives later through the event loop, so nothing
        // between the two checks may process events. The extra word "descending" does not stop
        // createdAt from being recognised.
        engine::LocalSettings::instance().setValue("ClientOrderBy", "createdAt descending");
        QCOMPARE(ClientOrderBy::value(), ClientOrderBy::firstName);
        QTRY_COMPARE(ClientOrderBy::value(), ClientOrderBy::createdAt);

        // The change is in LocalSettings at once, without waiting, and is saved as the bare name
        // of the order.
        ClientOrderBy::storeValue().add(ClientOrderBy::phoneNumber);
        QCOMPARE(engine::LocalSettings::instance().value("ClientOrderBy"), QVariant(u"phoneNumber"_s));
        // A second PersistedValue on the same key plays the restarted app. Its default firstName
        // differs from the stored phoneNumber, so a match can only come from the settings.
        engine::PersistedValue<ClientOrderBy> restarted(u"ClientOrderBy"_s, ClientOrderBy::firstName,
                                                        ClientOrderBy::settingsCodec());
        QTRY_COMPARE(restarted.value(), ClientOrderBy::phoneNumber);
    }

    // The default is lastName here so that two fallbacks can be told apart: text that names no
    // order becomes firstName through the codec, and the default given to the constructor does not
    // come back.
    void unreadableStoredOrderGivesFirstName() {
        engine::LocalSettings::instance().setValue("ClientOrderBy", "surname");
        engine::PersistedValue<ClientOrderBy> restarted(u"ClientOrderBy"_s, ClientOrderBy::lastName,
                                                        ClientOrderBy::settingsCodec());
        // Before the restore is done, value() may still be the constructor's default, so the next
        // check would prove nothing.
        QTRY_VERIFY(restarted.isRestored());
        QCOMPARE(restarted.value(), ClientOrderBy::firstName);
    }

    void roundTrip_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::newRow("required keys only") << minimalDocument();
        QTest::newRow("every key") << fullDocument();
    }
    void roundTrip() {
        QFETCH(QVariantMap, stored);
        const Client client = Client::fromJson(stored);
        QCOMPARE(testing::documentDifference(written(client), stored), QString());
        QCOMPARE(client.createdAt, kCreated);
        // A second pass over the unfiltered json(): reading has to cope with the extra displayName
        // and take the null keys as absent fields.
        QCOMPARE(Client::fromJson(client.json().toMap()).json(), client.json());
    }

    // There are 22 keys, the 21 of fullDocument() and displayName. Absent fields are written as
    // null and keep their place, so a minimal client shows the full order.
    void jsonKeysInOrder() {
        const JsonMap json = Client::fromJson(minimalDocument()).json();
        QCOMPARE(json.keys(), QStringList({"id",
                                           "storeID",
                                           "firstName",
                                           "lastName",
                                           "displayName",
                                           "phoneNumber",
                                           "avatar",
                                           "email",
                                           "carType",
                                           "yearModel",
                                           "address",
                                           "createdAt",
                                           "fireExtinguisherCapacity",
                                           "fireExtinguisherUnit",
                                           "rc",
                                           "mf",
                                           "nif",
                                           "ai",
                                           "nis",
                                           "rib",
                                           "activity",
                                           "socialCapital"}));
        QCOMPARE(json.value("displayName"), QVariant(u"Amine Benali"_s));
        QCOMPARE(json.value("address").typeId(), QMetaType::Nullptr);
        // An integer capacity is written back as an integer.
        QCOMPARE(json.value("fireExtinguisherCapacity").typeId(), QMetaType::LongLong);
    }

    // With true, createdAt holds a FieldValue that the server fills in, and the client's own time
    // is not written. With false the original time goes back unchanged.
    void newClientIsStampedByTheServer() {
        const Client client = Client::fromJson(minimalDocument());
        QCOMPARE(client.json(true).value("createdAt").value<engine::FieldValue>().kind(),
                 engine::FieldValue::Kind::ServerTimestamp);
        QCOMPARE(client.json(false).value("createdAt").value<engine::Timestamp>(),
                 MyDateTime::toTimestamp(kCreated));
    }

    // A missing createdAt becomes the time of reading. That moment is not known exactly, so it is
    // held between clock readings taken before and after. An address stored as null reads as
    // absent and is no error.
    void optionalKeysTakeTheirDefaults() {
        QVariantMap stored = minimalDocument();
        stored.remove("createdAt");
        stored.insert("address", QVariant::fromValue(nullptr));
        const DateTime before = DateTime::now();
        const Client client = Client::fromJson(stored);
        QVERIFY(!client.email && !client.avatar && !client.address);
        QVERIFY(!client.hasAvatar());
        QVERIFY(!client.deleted);
        QVERIFY(!client.isNew);
        QVERIFY(client.createdAt >= before && client.createdAt <= DateTime::now());
    }

    // The flags are read from a document, but json() leaves them out even when they are true, so
    // they do not survive a round trip through it.
    void readsStatusFlags() {
        QVariantMap stored = minimalDocument();
        stored.insert({{"deleted", true}, {"isNew", true}});
        const Client client = Client::fromJson(stored);
        QVERIFY(client.deleted && client.isNew);
        QVERIFY(!client.json().contains("deleted"));
        QVERIFY(!client.json().contains("isNew"));
    }

    // Types are matched strictly. QVariant itself could turn true into the number 1 and the text
    // "false" into a bool, but both are refused.
    void malformedFails_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");  // invalid: the key is removed
        // createdAt is not in this list because it may be missing; a value of the wrong type for
        // it still fails, as the last row shows.
        for (const char* key : {"id", "storeID", "firstName", "lastName", "phoneNumber",
                                "fireExtinguisherUnit", "fireExtinguisherCapacity"})
            QTest::addRow("no %s", key) << QString(key) << QVariant();
        QTest::newRow("id as number") << "id" << QVariant(5);
        QTest::newRow("capacity as text") << "fireExtinguisherCapacity" << QVariant("6");
        QTest::newRow("capacity as truth") << "fireExtinguisherCapacity" << QVariant(true);
        QTest::newRow("address as text") << "address" << QVariant("Alger");
        // A fault in the nested address fails the whole client; here the required geopoint is
        // missing.
        QTest::newRow("address without point") << "address" << QVariant(QVariantMap{{"city", "Alger"}});
        QTest::newRow("email as number") << "email" << QVariant(3);
        QTest::newRow("deleted as text") << "deleted" << QVariant("false");
        QTest::newRow("createdAt as number") << "createdAt" << QVariant(1765000000);
    }
    void malformedFails() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap stored = minimalDocument();
        if (value.isValid())
            stored.insert(key, value);
        else
            stored.remove(key);
        QVERIFY_THROWS_EXCEPTION(FormatError, Client::fromJson(stored));
    }

    // Client::empty() asks the services for the selected store, so the fake and its storeId are
    // set up before the first call.
    void newClientOfTheSelectedStore() {
        testing::FakeModelServices services;
        services.storeId = u"s1"_s;
        const Client client = Client::empty();
        QCOMPARE(client.id, u"client-1"_s);
        QCOMPARE(client.storeID, u"s1"_s);
        QCOMPARE(client.fireExtinguisherUnit, u"kg"_s);
        QCOMPARE(client.fireExtinguisherCapacity, Number(0));
        QVERIFY(client.isNew);
        QVERIFY(!client.address);
        // Present but empty, unlike a client read from a document without an email, where the
        // optional has no value.
        QCOMPARE(client.email, std::optional(QString()));
        QCOMPARE(client.displayName(), u" "_s);

        QCOMPARE(Client::empty(u"c9"_s).id, u"c9"_s);
        // With no store selected, a new client gets an empty storeID instead of an error.
        services.storeId.reset();
        QCOMPARE(Client::empty().storeID, QString());
    }

    // The space between the names is put in even when one is empty: "Amine" + " " + "" gives
    // "Amine ". An empty text passed to copyWith counts as given and replaces the old name.
    void displayNameIsNotTrimmed() {
        Client client = Client::fromJson(minimalDocument()).copyWith({.lastName = u""_s});
        QCOMPARE(client.displayName(), u"Amine "_s);
        QCOMPARE(client.copyWith({.firstName = u""_s}).displayName(), u" "_s);
    }

    // Compared through written() because == looks only at the id and would hold for any copy that
    // keeps it. isNew is not part of json(), so it is checked by itself and carType is the one
    // change expected in the map.
    void copyWithKeepsWhatIsNotGiven() {
        const Client client = Client::fromJson(fullDocument());
        const Client copy = client.copyWith({.carType = u"Peugeot"_s, .isNew = true});
        QCOMPARE(copy.carType, std::optional(u"Peugeot"_s));
        QVERIFY(copy.isNew);
        QVariantMap expected = written(client);
        expected.insert("carType", "Peugeot");
        QCOMPARE(written(copy), expected);
    }

    // An address left out of copyWith means that the old one is kept, so removing it takes
    // forceAddressNull, which wins even when an address is passed too. An empty Address still
    // counts as one, and the copy then has a value.
    void forceAddressNullWinsOverANewAddress() {
        const Client client = Client::fromJson(fullDocument());
        QVERIFY(client.address);
        QVERIFY(!client.copyWith({.address = Address::empty(), .forceAddressNull = true}).address);
        QVERIFY(client.copyWith({.address = Address::empty()}).address->isEmpty());
        QVERIFY(client.copyWith({}).address);
    }

    void equalityById() {
        const Client client = Client::fromJson(minimalDocument());
        QVERIFY(client == client.copyWith({.firstName = u"Other"_s}));
        QVariantMap other = minimalDocument();
        other.insert("id", "c2");
        QVERIFY(!(client == Client::fromJson(other)));
    }

    // The scheme and the path with the client's id are fixed; of the host it is only required that
    // there is one.
    void linkPointsToTheClientPage() {
        const QUrl link = Client::fromJson(minimalDocument()).link();
        QCOMPARE(link.scheme(), u"https"_s);
        QCOMPARE(link.path(), u"/clients/c1"_s);
        QVERIFY(!link.host().isEmpty());
    }

    // An order is recognised by its name within the text, whatever the case and whatever stands
    // before or after it. "surname" contains no such name and gives firstName, as absent and empty
    // texts do.
    void orderFromString_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<int>("order");
        QTest::newRow("absent") << std::optional<QString>() << int(ClientOrderBy::firstName);
        QTest::newRow("exact") << std::optional(u"lastName"_s) << int(ClientOrderBy::lastName);
        QTest::newRow("capitals") << std::optional(u"LASTNAME"_s) << int(ClientOrderBy::lastName);
        QTest::newRow("with more words")
            << std::optional(u"createdAt descending"_s) << int(ClientOrderBy::createdAt);
        QTest::newRow("debug form") << std::optional(u"ClientOrderBy.phoneNumber"_s)
                                    << int(ClientOrderBy::phoneNumber);
        QTest::newRow("empty") << std::optional(u""_s) << int(ClientOrderBy::firstName);
        QTest::newRow("names none") << std::optional(u"surname"_s) << int(ClientOrderBy::firstName);
    }
    void orderFromString() {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, order);
        QCOMPARE(int(ClientOrderBy::fromString(text)), order);
    }

    // The label comes from the translator that is current at the call, so the language is switched
    // before each one.
    void orderLabelsAreTranslated() {
        languages_.use("fr");
        QCOMPARE(ClientOrderBy(ClientOrderBy::phoneNumber).trName(*Translator::current()),
                 u"Numéro de téléphone"_s);
        languages_.use("en");
        QCOMPARE(ClientOrderBy(ClientOrderBy::createdAt).trName(*Translator::current()), u"Created at"_s);
        QString text;
        // QDebug puts a space after the value, hence trimmed(). The printed form can be read back
        // by fromString(), as the row "debug form" shows.
        QDebug(&text) << ClientOrderBy(ClientOrderBy::lastName);
        QCOMPARE(text.trimmed(), u"ClientOrderBy.lastName"_s);
    }

    // Covers two shapes of written data: json(true) with the server timestamp, a nested address
    // and a real capacity, and json() of a minimal client, whose absent fields are null.
    void storedFormIsAcceptedByTheDatabase() {
        QVERIFY_THROWS_NO_EXCEPTION(
            ValueChecks::checkDocumentData(Client::fromJson(fullDocument()).json(true).toMap()));
        QVERIFY_THROWS_NO_EXCEPTION(
            ValueChecks::checkDocumentData(Client::fromJson(minimalDocument()).json().toMap()));
    }
};

QTEST_MAIN(ClientTest)
#include "tst_client.moc"
