/*
 * Checks how stored values become dates, and how dates become stored values and display texts.
 * Each row of the reading test names an outcome, and the test body picks its checks by it. Local
 * time is pinned to a zone one hour ahead of UTC, so a mix-up of UTC and local fields changes the
 * result. The interface language is shared state, set by the tests that depend on it.
 * initTestCase() has to run first, since it sets the zone and the settings store.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

#include "engine/local_settings.h"
#include "engine/values/field_value.h"
#include "extensions/my_date_time.h"
#include "utils/local_s.h"

using engine::DateTime;
using engine::FieldValue;
using engine::Timestamp;

namespace {

// The expected outcome of a read: the given date, the current time, an empty optional, or
// std::invalid_argument.
enum class Read { Exactly, Now, Nothing, TypeError };

enum Language { English, Arabic, French };  // the order of LocalS::supportedLocales()

// The chosen language outlasts the call and the test that made it; a later test sees it until
// another is chosen.
void useLanguage(int language) {
    LocalS::locale().add(LocalS::supportedLocales()[language]);
}

bool hasEasternDigits(const QString& text) {
    // Two digit blocks are accepted, U+0660 to U+0669 and U+06F0 to U+06F9; one such character is
    // enough.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QChar(0x0660) && c <= QChar(0x0669)) || (c >= QChar(0x06F0) && c <= QChar(0x06F9));
    });
}

}  // namespace

Q_DECLARE_METATYPE(Read)

class MyDateTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set before the tests make their dates, because local fields are computed in the zone of
        // the process.
        qputenv("TZ", "Africa/Algiers");  // UTC+1 all year
        QVERIFY(settingsDir_.isValid());
        // The settings go to a file in a temporary directory, so a run does not depend on settings
        // left by an earlier one.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
    }

    void toDate_data() {
        QTest::addColumn<QVariant>("stored");
        // An absent value reads as nothing when this is set and as now when it is not. Unreadable
        // text and wrong types are not softened by it: the one still gives now, the other still
        // throws.
        QTest::addColumn<bool>("nullable");
        QTest::addColumn<Read>("read");
        QTest::addColumn<DateTime>("expected");

        // A placeholder for rows whose outcome is not an exact date; the test body does not
        // compare it there.
        const DateTime none;
        const QVariant absent;
        const QVariant null = QVariant::fromValue(nullptr);
        // This count of microseconds is 5 March 2025, 14:07:09.123456 in UTC and 15:07:09.123456
        // in the test's zone.
        const DateTime instant = DateTime::fromMicrosecondsSinceEpoch(Q_INT64_C(1741183629123456));
        QTest::newRow("absent") << absent << false << Read::Now << none;
        QTest::newRow("absent, nullable") << absent << true << Read::Nothing << none;
        QTest::newRow("null, nullable") << null << true << Read::Nothing << none;
        QTest::newRow("timestamp, read as local")
            << QVariant::fromValue(Timestamp::fromMicrosecondsSinceEpoch(Q_INT64_C(1741183629123456))) << true
            << Read::Exactly << instant;
        QTest::newRow("date-time kept as it is, UTC")
            << QVariant::fromValue(instant.toUtc()) << false << Read::Exactly << instant.toUtc();
        QTest::newRow("date-time kept as it is, local")
            << QVariant::fromValue(instant) << false << Read::Exactly << instant;

        // Text without a zone is taken as local time, and a date alone means its midnight.
        QTest::newRow("date alone") << QVariant("2025-03-05") << false << Read::Exactly
                                    << DateTime::local(2025, 3, 5);
        QTest::newRow("date and time") << QVariant("2025-03-05T14:07:09") << false << Read::Exactly
                                       << DateTime::local(2025, 3, 5, 14, 7, 9);
        QTest::newRow("blank separator, microseconds")
            << QVariant("2025-03-05 14:07:09.123456") << false << Read::Exactly
            << DateTime::local(2025, 3, 5, 14, 7, 9, 123, 456);
        QTest::newRow("Z gives UTC") << QVariant("2025-03-05T14:07:09.5Z") << false << Read::Exactly
                                     << DateTime::utc(2025, 3, 5, 14, 7, 9, 500);
        // 00:30 at one hour east is 23:30 of the day before in UTC, and the result is expected in
        // UTC.
        QTest::newRow("offset east") << QVariant("2025-03-05T00:30:00+01:00") << false << Read::Exactly
                                     << DateTime::utc(2025, 3, 4, 23, 30);
        // A western offset is added to reach UTC: 14:07:09 + 2:30 = 16:37:09.
        QTest::newRow("offset west, basic form") << QVariant("20250305T140709-0230") << false << Read::Exactly
                                                 << DateTime::utc(2025, 3, 5, 16, 37, 9);
        // The last three digits, 789, are dropped and not rounded: 123456.789 becomes 123456
        // microseconds.
        QTest::newRow("nanoseconds cut to microseconds")
            << QVariant("2025-03-05T14:07:09.123456789Z") << false << Read::Exactly
            << DateTime::utc(2025, 3, 5, 14, 7, 9, 123, 456);
        QTest::newRow("not a date") << QVariant("not a date") << true << Read::Now << none;
        // A day beyond the month's end is refused, not rolled over to 2 March.
        QTest::newRow("no such day") << QVariant("2025-02-30") << false << Read::Now << none;
        QTest::newRow("empty text") << QVariant("") << false << Read::Now << none;

        QTest::newRow("integer") << QVariant(17) << false << Read::TypeError << none;
        QTest::newRow("integer, nullable") << QVariant(qlonglong(17)) << true << Read::TypeError << none;
        QTest::newRow("double") << QVariant(17.5) << false << Read::TypeError << none;
        QTest::newRow("boolean") << QVariant(true) << false << Read::TypeError << none;
        QTest::newRow("map") << QVariant(QVariantMap{{"seconds", 17}}) << false << Read::TypeError << none;
        // The marker that toDB() writes for server time cannot be read back as a date: it throws
        // like the other foreign types.
        QTest::newRow("server-time marker")
            << QVariant::fromValue(FieldValue::serverTimestamp()) << false << Read::TypeError << none;
    }
    void toDate() {
        QFETCH(QVariant, stored);
        QFETCH(bool, nullable);
        QFETCH(Read, read);
        QFETCH(DateTime, expected);

        // Leaves early, as the calls below would throw again outside the check.
        if (read == Read::TypeError) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MyDateTime::toDate(stored, nullable));
            return;
        }
        // The current time cannot be written in a table, so the result must fall between two clock
        // readings taken around the call.
        const DateTime before = DateTime::now();
        const std::optional<DateTime> result = MyDateTime::toDate(stored, nullable);
        const DateTime after = DateTime::now();
        switch (read) {
            case Read::Nothing:
                QVERIFY(!result);
                break;
            case Read::Now:
                QVERIFY(result);
                QVERIFY(!result->isUtc());
                QVERIFY(*result >= before && *result <= after);
                break;
            default:
                QVERIFY(result);
                QCOMPARE(result->toString(), expected.toString());
                QCOMPARE(*result, expected);
        }
    }

    // Stored and read back, an instant keeps every microsecond, also before the epoch.
    void timestampRoundTrip_data() {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("nanoseconds");
        QTest::newRow("123456 past the second")
            << Q_INT64_C(1741183629123456) << Q_INT64_C(1741183629) << 123456000;
        QTest::newRow("the epoch") << Q_INT64_C(0) << Q_INT64_C(0) << 0;
        // The nanoseconds stay positive, so the seconds round down: one microsecond before the
        // epoch is -1 s + 999,999,000 ns.
        QTest::newRow("just before the epoch") << Q_INT64_C(-1) << Q_INT64_C(-1) << 999999000;
        QTest::newRow("a whole second before") << Q_INT64_C(-2000000) << Q_INT64_C(-2) << 0;
    }
    void timestampRoundTrip() {
        QFETCH(qint64, us);
        QFETCH(qint64, seconds);
        QFETCH(int, nanoseconds);
        // The original is in UTC while the value read back is local: the instant survives storage,
        // the zone does not.
        const DateTime original = DateTime::fromMicrosecondsSinceEpoch(us, true);

        const QVariant stored = MyDateTime::toDB(original);
        QCOMPARE(stored.metaType(), QMetaType::fromType<Timestamp>());
        const Timestamp timestamp = stored.value<Timestamp>();
        QCOMPARE(timestamp.seconds(), seconds);
        QCOMPARE(timestamp.nanoseconds(), nanoseconds);
        QVERIFY(timestamp == MyDateTime::toTimestamp(original));

        const std::optional<DateTime> read = MyDateTime::toDate(stored);
        QVERIFY(read);
        QCOMPARE(read->microsecondsSinceEpoch(), us);
        QVERIFY(!read->isUtc());
    }

    void serverTimeIgnoresTheDate() {
        // Even a default-constructed DateTime is accepted, as the date plays no part once the
        // second argument is true.
        for (const DateTime& any : {DateTime(), DateTime::now(), DateTime::local(2025, 3, 5, 14, 7, 9)}) {
            const QVariant stored = MyDateTime::toDB(any, true);
            QCOMPARE(stored.metaType(), QMetaType::fromType<FieldValue>());
            QCOMPARE(stored.value<FieldValue>().kind(), FieldValue::Kind::ServerTimestamp);
            QCOMPARE(stored, QVariant::fromValue(FieldValue::serverTimestamp()));
        }
    }

    // The four display texts in each interface language, always with the digits 0 to 9.
    void displayTexts_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<DateTime>("dateTime");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("graphDay");
        QTest::addColumn<QString>("graphHour");

        // The 999 ms must not show: the time is cut to 14:07:09, not rounded up to 14:07:10.
        const DateTime march = DateTime::local(2025, 3, 5, 14, 7, 9, 999);
        // Single-digit day, month and minute test the leading zeros: 09-01-2026 and 00:05:00.
        const DateTime january = DateTime::local(2026, 1, 9, 0, 5);
        const DateTime july = DateTime::local(2025, 7, 31, 23, 59, 59);
        QTest::newRow("en, March") << int(English) << march << "05-03-2025"
                                   << "14:07:09 🕒 05-03-2025"
                                   << "05 Mar"
                                   << "14:07";
        QTest::newRow("en, January") << int(English) << january << "09-01-2026"
                                     << "00:05:00 🕒 09-01-2026"
                                     << "09 Jan"
                                     << "00:05";
        QTest::newRow("fr, March") << int(French) << march << "05-03-2025"
                                   << "14:07:09 🕒 05-03-2025"
                                   << "05 mars"
                                   << "14:07";
        // French shortens some months with a dot, janv. and juil., but leaves mars whole; the
        // expected texts take the language's own short names.
        QTest::newRow("fr, January") << int(French) << january << "09-01-2026"
                                     << "00:05:00 🕒 09-01-2026"
                                     << "09 janv."
                                     << "00:05";
        QTest::newRow("fr, July") << int(French) << july << "31-07-2025"
                                  << "23:59:59 🕒 31-07-2025"
                                  << "31 juil."
                                  << "23:59";
        QTest::newRow("ar, March") << int(Arabic) << march << "05-03-2025"
                                   << "14:07:09 🕒 05-03-2025"
                                   << "05 مارس"
                                   << "14:07";
        QTest::newRow("ar, January") << int(Arabic) << january << "09-01-2026"
                                     << "00:05:00 🕒 09-01-2026"
                                     << "09 يناير"
                                     << "00:05";
        QTest::newRow("ar, July") << int(Arabic) << july << "31-07-2025"
                                  << "23:59:59 🕒 31-07-2025"
                                  << "31 يوليو"
                                  << "23:59";
        // 23:30 UTC is already the next day in local time: the UTC fields are shown.
        QTest::newRow("UTC shown in UTC")
            << int(English) << DateTime::utc(2025, 12, 31, 23, 30) << "31-12-2025"
            << "23:30:00 🕒 31-12-2025"
            << "31 Dec"
            << "23:30";
    }
    void displayTexts() {
        QFETCH(int, language);
        QFETCH(DateTime, dateTime);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, graphDay);
        QFETCH(QString, graphHour);
        useLanguage(language);

        QCOMPARE(MyDateTime::formatDate(dateTime), date);
        QCOMPARE(MyDateTime::formatTime(dateTime), time);
        QCOMPARE(MyDateTime::formatedGraphDay(dateTime), graphDay);
        QCOMPARE(MyDateTime::formatedGraphHoure(dateTime), graphHour);
    }

    // The formatters keep the language's digits; only the display texts convert them.
    void formattersFollowTheLanguage() {
        const DateTime march = DateTime::local(2025, 3, 5, 14, 7, 9);
        useLanguage(Arabic);
        // A formatter takes its language when it is made; one made after a switch uses the new
        // language.
        const DateFormater arabic = MyDateTime::dateFormater();
        QVERIFY(hasEasternDigits(arabic.format(march)));
        useLanguage(French);
        QCOMPARE(MyDateTime::graphFormaterDay().format(march), "05 mars");
        QVERIFY(hasEasternDigits(arabic.format(march)));  // made before the change, still Arabic
    }

    void sameDayAndHour_data() {
        QTest::addColumn<DateTime>("a");
        QTest::addColumn<DateTime>("b");
        QTest::addColumn<bool>("sameDay");
        QTest::addColumn<bool>("sameHour");
        // Two minutes apart but on two dates: the dates decide, not the time between.
        QTest::newRow("23:59 and 00:01 of the next day")
            << DateTime::local(2025, 3, 5, 23, 59) << DateTime::local(2025, 3, 6, 0, 1) << false << false;
        QTest::newRow("00:00 and 23:59 of one day")
            << DateTime::local(2025, 3, 5) << DateTime::local(2025, 3, 5, 23, 59) << true << false;
        QTest::newRow("within one hour")
            << DateTime::local(2025, 3, 5, 14, 0) << DateTime::local(2025, 3, 5, 14, 59, 59) << true << true;
        // The hour counts only together with its full date, year included.
        QTest::newRow("same day and hour of another year")
            << DateTime::local(2024, 3, 5, 14) << DateTime::local(2025, 3, 5, 14) << false << false;
        // 23:30 UTC on the 5th is 00:30 on the 6th in local time. Fields are compared as each date
        // shows them, so one instant gives two days.
        QTest::newRow("one instant, UTC against local")
            << DateTime::utc(2025, 3, 5, 23, 30) << DateTime::utc(2025, 3, 5, 23, 30).toLocal() << false
            << false;
        // The reverse case: 14:50 local is 13:50 UTC, 20 minutes before 14:10 UTC, yet both show
        // the 5th with hour 14.
        QTest::newRow("different instants, same fields")
            << DateTime::utc(2025, 3, 5, 14, 10) << DateTime::local(2025, 3, 5, 14, 50) << true << true;
    }
    void sameDayAndHour() {
        QFETCH(DateTime, a);
        QFETCH(DateTime, b);
        QFETCH(bool, sameDay);
        QFETCH(bool, sameHour);
        QCOMPARE(MyDateTime::isSameDayDate(a, b), sameDay);
        QCOMPARE(MyDateTime::isSameDayDate(b, a), sameDay);
        QCOMPARE(MyDateTime::isSameHoure(a, b), sameHour);
    }

private:
    // The directory is deleted with the test object, so it outlives the tests that use the
    // settings.
    QTemporaryDir settingsDir_;
};

QTEST_MAIN(MyDateTimeTest)
#include "tst_my_date_time.moc"
