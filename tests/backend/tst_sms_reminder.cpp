/*
 * Builds reminders from hand-written request maps and pins down what they derive: the expiry
 * stage, the SMS provider, the update to store and the message text. The clock is passed in as
 * kNow, so the expected values can be fixed dates. Qt Test runs the private slots, feeding a slot
 * that has a _data twin one row at a time. No state passes between slots, since each builds its
 * own reminder.
 */
#include <QtTest>

#include "backend/sms_reminder.h"
#include "engine/values/timestamp.h"

using backend::SmsReminder;

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC);

// Milliseconds times 1000 give the microseconds a Timestamp is built from.
QVariant timestampAt(const QDateTime& time) {
    return QVariant::fromValue(
        engine::Timestamp::fromMicrosecondsSinceEpoch(time.toMSecsSinceEpoch() * 1000));
}

SmsReminder reminderFor(const QVariantMap& request) {
    return SmsReminder(request, {{"name", "Feu Stop"}}, kNow);
}

}  // namespace

class SmsReminderTest : public QObject {
    Q_OBJECT

private slots:
    // The windows of the app's expiry stages: 3, 7 and 14 days before the date.
    void stageFollowsTheExpiryWindows_data() {
        QTest::addColumn<QVariant>("expirationDate");
        QTest::addColumn<QString>("stage");
        const auto in = [](qint64 seconds) { return timestampAt(kNow.addSecs(seconds)); };
        // Offsets are in seconds so that a row can sit just under a limit: 3 * 86400 - 1 = 259199
        // seconds is still expired, 259200 is critical.
        const qint64 day = 24 * 3600;
        QTest::newRow("past") << in(-day) << "expired";
        QTest::newRow("just under 3 days") << in(3 * day - 1) << "expired";
        QTest::newRow("exactly 3 days") << in(3 * day) << "critical";
        QTest::newRow("just under 7 days") << in(7 * day - 1) << "critical";
        QTest::newRow("exactly 7 days") << in(7 * day) << "warning";
        QTest::newRow("just under 14 days") << in(14 * day - 1) << "warning";
        QTest::newRow("14 days: no reminded stage") << in(14 * day) << "";
        // The text carries no UTC offset, so it has to be read back as local time; five days lies
        // well inside the 3 to 7 day window.
        QTest::newRow("ISO text, local time")
            << QVariant(kNow.addDays(5).toLocalTime().toString(Qt::ISODate)) << "critical";
        QTest::newRow("unreadable text counts as now") << QVariant("soon") << "expired";
        QTest::newRow("absent counts as now") << QVariant() << "expired";
    }
    void stageFollowsTheExpiryWindows() {
        QFETCH(QVariant, expirationDate);
        QFETCH(QString, stage);
        QVariantMap request{{"phoneNumber", "+213770123456"}};
        // An invalid value leaves the key out of the request altogether.
        if (expirationDate.isValid()) request.insert("expirationDate", expirationDate);
        QCOMPARE(reminderFor(request).stage(), stage);
    }

    void providerFollowsTheMobilePrefix_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("provider");
        QTest::newRow("05 international") << "+213550123456"
                                          << "ooredoo";
        QTest::newRow("06 international") << "+213660123456"
                                          << "mobilis";
        QTest::newRow("07 international") << "+213770123456"
                                          << "djezzy";
        QTest::newRow("07 national with spaces") << "0770 12 34 56"
                                                 << "djezzy";
        QTest::newRow("05 with 00") << "00213550123456"
                                    << "ooredoo";
        // A 2 follows the country code, not a mobile 5, 6 or 7, so the number falls back to the
        // provider that 06 numbers get.
        QTest::newRow("landline") << "+21321234567"
                                  << "mobilis";
        QTest::newRow("another country") << "+33612345678"
                                         << "mobilis";
        QTest::newRow("none") << ""
                              << "mobilis";
    }
    void providerFollowsTheMobilePrefix() {
        QFETCH(QString, phone);
        QFETCH(QString, provider);
        QCOMPARE(reminderFor({{"phoneNumber", phone}}).provider(), provider);
    }

    void recordAddsOneEntryAndCountsThemAll() {
        const SmsReminder reminder = reminderFor(
            {{"phoneNumber", "+213550123456"}, {"expirationDate", timestampAt(kNow.addDays(10))}});
        const QVariantMap stored{{"2026-12-14T09:30:00.000Z", "mobilis"},
                                 {"2026-12-01T08:00:00.000", "djezzy"}};
        // The same millisecond as a stored entry moves on, so no reminder is overwritten.
        const QVariantMap data = reminder.record(kNow, stored);
        // Only the new entry is returned under "sms", while the count covers the stored ones too:
        // 2 + 1 = 3. Ten days left lies between 7 and 14, hence the warning flag.
        QCOMPARE(data, (QVariantMap{{"sms", QVariantMap{{"2026-12-14T09:30:00.001Z", "ooredoo"}}},
                                    {"warning", true},
                                    {"smsSent", qlonglong(3)}}));
    }

    void recordReplacesAnSmsValueThatIsNoMap() {
        const SmsReminder reminder = reminderFor({{"phoneNumber", "0660123456"}});
        // Text in place of the map counts as no entries, so the time needs no shift and the count
        // starts at 1.
        QCOMPARE(reminder.record(kNow, QVariant("broken")),
                 (QVariantMap{{"sms", QVariantMap{{"2026-12-14T09:30:00.000Z", "mobilis"}}},
                              {"expired", true},
                              {"smsSent", qlonglong(1)}}));
    }

    void textNamesTheStoreAndTheDate() {
        const SmsReminder reminder =
            reminderFor({{"phoneNumber", "0660123456"}, {"expirationDate", timestampAt(kNow.addDays(20))}});
        QVERIFY(reminder.text().startsWith("Feu Stop: "));
        // The expected date is converted to local time here as well, so the check holds in
        // whatever time zone the tests run.
        QVERIFY2(reminder.text().contains(kNow.addDays(20).toLocalTime().toString("dd-MM-yyyy")),
                 qPrintable(reminder.text()));
    }
};

QTEST_GUILESS_MAIN(SmsReminderTest)
#include "tst_sms_reminder.moc"
