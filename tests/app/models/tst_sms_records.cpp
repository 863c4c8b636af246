/*
 * Checks how the provider of a reminder is recognised and how the record of sent reminders is read
 * from and written to a document. A record holds reminders keyed by date plus one flag per
 * reminded stage, and its count and latest entry come from those reminders. The tests cover
 * missing, odd and malformed input, then the round trip through the written form. The time zone is
 * fixed before the first test, because the stored dates are local times without an offset.
 */
#include <QtTest>

#include "tests/support/debug_text.h"

#include "engine/local_settings.h"
#include "models/json_reader.h"
#include "models/request_sms.h"
#include "tests/support/document_difference.h"
#include "utils/assets.h"

using engine::DateTime;
using testing::debugText;

// Lets a provider be a column type in the data table below.
Q_DECLARE_METATYPE(SIMProvider)

class SmsRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Set before any date is converted, so results do not depend on the machine. This zone has no
    // clock changes, so no local time is skipped or repeated.
    void initTestCase() { qputenv("TZ", "Africa/Algiers"); }

    // The provider name is searched for inside the text, ignoring case, so a longer sentence still
    // matches.
    void providerFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SIMProvider>("provider");
        QTest::newRow("capitals") << "DJEZZY" << SIMProvider(SIMProvider::djezzy);
        QTest::newRow("inside a longer text")
            << "sent by WhatsApp Business" << SIMProvider(SIMProvider::whatsapp);
        // Both names occur in the text. Mobilis wins by its place in the table, although ooredoo
        // stands first in the text.
        QTest::newRow("earlier name wins") << "ooredoo-mobilis" << SIMProvider(SIMProvider::mobilis);
        QTest::newRow("phone call") << "phonecall" << SIMProvider(SIMProvider::phonecall);
        // A text without any known name falls back to mobilis, and so does an empty one.
        QTest::newRow("unknown") << "sms" << SIMProvider(SIMProvider::mobilis);
        QTest::newRow("empty") << "" << SIMProvider(SIMProvider::mobilis);
    }
    void providerFromText() {
        QFETCH(QString, text);
        QFETCH(SIMProvider, provider);
        QCOMPARE(SIMProvider::fromString(text), provider);
    }

    void providerLooks() {
        const SIMProvider djezzy = SIMProvider::djezzy;
        QCOMPARE(djezzy.color(), QColor("#DD0004"));
        QCOMPARE(SIMProvider(SIMProvider::phonecall).color(), QColor("#005B96"));
        // Only the path is built here, so this root need not exist. The root is shared state and
        // is changed again before images are read.
        Assets::setRoot("/data/assets");
        QCOMPARE(djezzy.imagePath(), QStringLiteral("/data/assets/call_providers/djezzy.webp"));
        QCOMPARE(debugText(djezzy), QStringLiteral("SIMProvider.djezzy"));

        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        for (const SIMProvider provider : SIMProvider::values())
            QVERIFY2(!provider.image().isNull(), qPrintable(provider.imagePath()));
    }

    // Missing keys are not an error: they read as no reminders and unset flags. The extra "id" key
    // is ignored, so the record equals a default one.
    void documentWithoutRemindersReadsEmpty() {
        const RequestSMS record = RequestSMS::fromMap({{"id", "r1"}});
        QVERIFY(record.sms.isEmpty());
        QCOMPARE(record.smsSent(), 0);
        QVERIFY(!record.last());
        for (const ExpirationStatus stage : RequestSMS::remindedStages())
            QVERIFY(!record.sentByStage.value(stage));
        QCOMPARE(record, RequestSMS());
    }

    // Only a real boolean true sets a flag. QVariant would convert the text "true" and the number
    // 1 to true, so the reader has to check the type and not just convert.
    void stageFlagsOnlyFromTrue_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("sent");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("text true") << QVariant("true") << false;
        QTest::newRow("one") << QVariant(qlonglong(1)) << false;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
    }
    void stageFlagsOnlyFromTrue() {
        QFETCH(QVariant, stored);
        QFETCH(bool, sent);
        // Expired is set and warning left out, which shows that one stage's value does not leak
        // into another.
        const RequestSMS record = RequestSMS::fromMap({{"critical", stored}, {"expired", true}});
        QCOMPARE(record.sentByStage.value(ExpirationStatus::critical), sent);
        QVERIFY(record.sentByStage.value(ExpirationStatus::expired));
        QVERIFY(!record.sentByStage.value(ExpirationStatus::warning));
    }

    void latestReminderAndRoundTrip() {
        // Stored out of date order: the keys decide, not their order.
        const QVariantMap document{{"sms", QVariantMap{{"2025-03-05T09:30:00.000", "whatsapp"},
                                                       {"2025-03-01T17:05:12.250", "Mobilis"}}},
                                   {"expired", false},
                                   {"critical", true},
                                   {"warning", true},
                                   {"smsSent", qlonglong(7)}};
        const RequestSMS record = RequestSMS::fromMap(document);
        // The stored count of 7 is ignored; two entries are in the map, so the count is 2.
        QCOMPARE(record.smsSent(), 2);
        const auto last = record.last();
        QVERIFY(last);
        QCOMPARE(last->first, DateTime::local(2025, 3, 5, 9, 30));
        QCOMPARE(last->second, SIMProvider::whatsapp);

        const JsonMap written = record.json();
        // The written map keeps its own key order, which is compared before toMap() turns it into
        // a sorted map.
        QCOMPARE(written.keys(), QStringList({"sms", "expired", "critical", "warning", "smsSent"}));
        QVariantMap expected = document;
        // Writing normalises: "Mobilis" comes back in lower case and the count becomes the real 2,
        // so the output differs from the input in these two places.
        expected["sms"] =
            QVariantMap{{"2025-03-05T09:30:00.000", "whatsapp"}, {"2025-03-01T17:05:12.250", "mobilis"}};
        expected["smsSent"] = qlonglong(2);
        QCOMPARE(testing::documentDifference(written.toMap(), expected), QString());
        QCOMPARE(RequestSMS::fromMap(written.toMap()), record);
    }

    void datesKeepTheirMicroseconds() {
        RequestSMS record;
        const DateTime sent = DateTime::local(2025, 3, 5, 9, 30, 1, 2, 3);
        record.sms.insert(sent, SIMProvider::ooredoo);
        const QVariantMap stored = record.json().value("sms").toMap();
        // 2 ms and 3 µs become ".002003". The fraction has six digits here, while whole
        // milliseconds are written with three.
        QCOMPARE(stored.keys(), QStringList{"2025-03-05T09:30:01.002003"});
        QCOMPARE(RequestSMS::fromMap({{"sms", stored}}).last()->first, sent);
    }

    void equalityNeedsSameRemindersAndFlags() {
        RequestSMS a, b;
        a.sms.insert(DateTime::local(2025, 3, 1), SIMProvider::djezzy);
        b.sms.insert(DateTime::local(2025, 3, 1), SIMProvider::ooredoo);
        QVERIFY(!(a == b));
        // Inserting at an existing date replaces the provider, so both records now hold the same
        // single reminder.
        b.sms.insert(DateTime::local(2025, 3, 1), SIMProvider::djezzy);
        QCOMPARE(a, b);
        b.sentByStage[ExpirationStatus::warning] = true;
        QVERIFY(!(a == b));
    }

    // Wrong types raise FormatError. A provider stored as a number is not treated like an unknown
    // text, which would fall back to mobilis.
    void malformedRemindersFail_data() {
        QTest::addColumn<QVariantMap>("document");
        QTest::newRow("sms not a map") << QVariantMap{{"sms", QVariantList{"mobilis"}}};
        QTest::newRow("provider not a text")
            << QVariantMap{{"sms", QVariantMap{{"2025-03-01T10:00:00.000", qlonglong(1)}}}};
    }
    void malformedRemindersFail() {
        QFETCH(QVariantMap, document);
        QVERIFY_THROWS_EXCEPTION(FormatError, RequestSMS::fromMap(document));
    }

    // An unreadable key keeps its reminder and takes the current time. The exact moment is
    // unknown, so it is enclosed between two clock readings.
    void unreadableDateReadsAsNow() {
        const DateTime before = DateTime::now();
        const RequestSMS record = RequestSMS::fromMap({{"sms", QVariantMap{{"yesterday", "djezzy"}}}});
        QVERIFY(record.last()->first >= before && record.last()->first <= DateTime::now());
    }
};

// A core application is created, so the provider images are loaded without a GUI application.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SmsRecordsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sms_records.moc"
