/*
 * Checks DateTime as a count of microseconds that can be read either in UTC or in local time, and
 * then how the program settles the local zone through the TZ variable. The fixed zone set before
 * the first test makes the local readings predictable on any machine. TZ belongs to the whole
 * process, so the last test, which changes it, has to put it back.
 */
#include <QtTest>

#include "engine/date_time.h"
#include "engine/local_time_zone.h"

using engine::DateTime;
using std::chrono::microseconds;

class DateTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TZ", "Africa/Algiers"); }  // UTC+1, no daylight saving

    void fieldsAndText_data() {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("microsecond");
        // microsecond() is only the part below the millisecond: .123456 gives 456.
        QTest::newRow("utc with microseconds")
            << Q_INT64_C(1740837909123456) << true << "2025-03-01 14:05:09.123456Z" << 456;
        // With no microseconds left over, the text has three decimals instead of six.
        QTest::newRow("utc whole milliseconds")
            << Q_INT64_C(1740837909123000) << true << "2025-03-01 14:05:09.123Z" << 0;
        // A local reading is one hour ahead of UTC and has no Z.
        QTest::newRow("local") << Q_INT64_C(1740837909000001) << false << "2025-03-01 15:05:09.000001" << 1;
        // One microsecond before the epoch must round down to the previous second, giving 999 ms
        // and 999 us. Division that cuts toward zero would give negative fields.
        QTest::newRow("before the epoch") << Q_INT64_C(-1) << true << "1969-12-31 23:59:59.999999Z" << 999;
    }
    void fieldsAndText() {
        QFETCH(qint64, us);
        QFETCH(bool, utc);
        QFETCH(QString, text);
        QFETCH(int, microsecond);
        // The flag changes only how the instant is read, so the microsecond count comes back
        // unchanged in both cases.
        const DateTime t = DateTime::fromMicrosecondsSinceEpoch(us, utc);
        QCOMPARE(t.toString(), text);
        QCOMPARE(t.microsecond(), microsecond);
        QCOMPARE(t.microsecondsSinceEpoch(), us);
    }

    void fieldsRoundTrip() {
        // A leap day close to midnight, with milliseconds and microseconds passed separately. At
        // UTC+1, 23:59 reads as 22:59 in UTC.
        const DateTime local = DateTime::local(2024, 2, 29, 23, 59, 58, 7, 9);
        QCOMPARE(local.year(), 2024);
        QCOMPARE(local.day(), 29);
        QCOMPARE(local.millisecond(), 7);
        QCOMPARE(local.microsecond(), 9);
        QCOMPARE(local.toUtc().hour(), 22);
        QVERIFY(local.toUtc().isAtSameMomentAs(local));
        QVERIFY(local.toUtc() != local);                   // same instant, read differently
        // February 30 gives a default DateTime and does not roll over into March.
        QCOMPARE(DateTime::utc(2024, 2, 30), DateTime());  // invalid fields
    }

    void arithmeticAndOrder() {
        const DateTime a = DateTime::utc(2025, 1, 1);
        const DateTime b = a.add(microseconds(1));
        QVERIFY(a < b);
        QVERIFY(b.isAfter(a));
        QCOMPARE(b.difference(a), microseconds(1));
        QCOMPARE(b.subtract(microseconds(1)), a);
        // Weekdays count from Monday as 1; 6 January 2025 was a Monday.
        QCOMPARE(DateTime::utc(2025, 1, 6).weekday(), 1);
    }

    void nowIsLocalAndCurrent() {
        // The clock is read on both sides of now(), and the bounds are inclusive because all three
        // readings may fall in the same millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const DateTime now = DateTime::now();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(!now.isUtc());
        QVERIFY(now.millisecondsSinceEpoch() >= before && now.millisecondsSinceEpoch() <= after);
    }

    // Without TZ, the program names the system's own zone file, so the C
    // library reads it once; the zone and the readings stay the system's.
    // A zone already named is kept.
    void localTimeZoneIsReadOnce() {
        // Kept for the end of the test. The system's zone can only be seen with TZ unset, so the
        // reference readings are taken before the call under test sets it again.
        const QByteArray named = qgetenv("TZ");
        qunsetenv("TZ");
        const QByteArray systemZone = QTimeZone::systemTimeZoneId();
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'790'000'000'000, Qt::UTC);
        const QDateTime readBefore = instant.toLocalTime();

        engine::readLocalTimeZoneOnce();
        // With the leading colon, the C library takes the rest as the path of a zone file.
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(QTimeZone::systemTimeZoneId(), systemZone);
        QCOMPARE(instant.toLocalTime().time(), readBefore.time());
        QCOMPARE(instant.toLocalTime().date(), readBefore.date());

        // A second call with a zone already named must leave it alone.
        qputenv("TZ", "Europe/Paris");
        engine::readLocalTimeZoneOnce();
        QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Paris"));
        // Restores the zone set in initTestCase.
        qputenv("TZ", named);
    }
};

QTEST_GUILESS_MAIN(DateTimeTest)
#include "tst_date_time.moc"
