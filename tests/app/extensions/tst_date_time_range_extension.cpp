/*
 * Checks how a date range is divided into points: whole hours when the range is short, local days
 * when it is longer. The length makes that choice, and the same choice decides when two instants
 * count as one point. The hour or day in which the range starts is included even if it began
 * earlier, while a point falling exactly on the end is left out. One test runs in a zone with
 * clock changes, where not every day has 24 hours.
 */
#include <QtTest>

#include "engine/values/date_time_metatype.h"
#include "extensions/date_time_range_extension.h"
#include "tests/support/scoped_time_zone.h"

using engine::DateTime;
using namespace std::chrono_literals;
using Dates = QList<DateTime>;

Q_DECLARE_METATYPE(std::chrono::microseconds)

class DateTimeRangeExtensionTest : public QObject {
    Q_OBJECT

private slots:
    // Up to 24 h 59 min is short, counted in whole hours.
    void shortRanges_data() {
        QTest::addColumn<std::chrono::microseconds>("length");
        QTest::addColumn<bool>("isShort");
        QTest::newRow("1 hour") << std::chrono::microseconds(1h) << true;
        QTest::newRow("24 hours") << std::chrono::microseconds(24h) << true;
        // Only whole hours count: one second less than 25 hours is 24 whole hours, still short.
        QTest::newRow("24 h 59 min 59 s") << std::chrono::microseconds(25h - 1s) << true;
        QTest::newRow("25 hours") << std::chrono::microseconds(25h) << false;
        QTest::newRow("one week") << std::chrono::microseconds(7 * 24h) << false;
    }
    void shortRanges() {
        QFETCH(std::chrono::microseconds, length);
        QFETCH(bool, isShort);
        const DateTime end = DateTime::local(2025, 3, 10, 12);
        QCOMPARE(DateTimeRangeExtension::isShortDuration({end.subtract(length), end}), isShort);
    }

    void dates_data() {
        QTest::addColumn<DateTime>("start");
        QTest::addColumn<std::chrono::microseconds>("length");
        QTest::addColumn<Dates>("points");
        const DateTime start = DateTime::local(2025, 3, 10, 10, 30);

        Dates hourly;
        // Hours 10 to 34 give 25 points: 24 becomes 00:00 on the 11th and 34 becomes 10:00. The
        // range itself runs from 10:30 to 10:30, so its first point, 10:00, lies before the start.
        for (int hour = 10; hour <= 34; ++hour) hourly << DateTime::local(2025, 3, 10 + hour / 24, hour % 24);
        QTest::newRow("24 hours: hourly") << start << std::chrono::microseconds(24h) << hourly;
        QTest::newRow("25 hours: daily") << start << std::chrono::microseconds(25h)
                                         << Dates{DateTime::local(2025, 3, 10), DateTime::local(2025, 3, 11)};

        Dates week;
        // The range ends on the 10th at 09:15:01, so that day counts too: eight points for a
        // length barely over seven days.
        for (int day = 3; day <= 10; ++day) week << DateTime::local(2025, 3, day);
        QTest::newRow("a week and a second")
            << DateTime::local(2025, 3, 3, 9, 15) << std::chrono::microseconds(7 * 24h + 1s) << week;
        // Month ends roll over.
        QTest::newRow("across a month")
            << DateTime::local(2025, 2, 27, 18) << std::chrono::microseconds(3 * 24h)
            << Dates{DateTime::local(2025, 2, 27), DateTime::local(2025, 2, 28), DateTime::local(2025, 3, 1),
                     DateTime::local(2025, 3, 2)};
        // Start and end are both 10:30; the hour they lie in, begun at 10:00, is still a point.
        QTest::newRow("empty range") << start << std::chrono::microseconds(0)
                                     << Dates{DateTime::local(2025, 3, 10, 10)};
        // The end, 08:30, comes before the first possible point, 10:00, so the list is empty.
        QTest::newRow("reversed range") << start << std::chrono::microseconds(-2h) << Dates{};
    }
    void dates() {
        QFETCH(DateTime, start);
        QFETCH(std::chrono::microseconds, length);
        QFETCH(Dates, points);
        QCOMPARE(DateTimeRangeExtension::dates({start, start.add(length)}), points);
    }

    // Whole local days in a zone whose clocks change: a week is seven days,
    // each once and at its own midnight, whatever the length of its days;
    // the day of 23 hours is 23 hours, the end always the next day's.
    void pointsAreTheLocalCalendars_data() {
        // The rows hold plain dates because they are made before the test body sets its zone; a
        // DateTime built here would follow whatever zone was in force.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("count");
        QTest::newRow("a winter week") << QDate(2026, 12, 12) << 7 << 7;
        // The clocks go forward on 29 March 2026, so these seven days last 167 hours; steps of 24
        // hours would miss the later midnights.
        QTest::newRow("a week across the spring change") << QDate(2026, 3, 26) << 7 << 7;
        QTest::newRow("a week across the autumn change") << QDate(2026, 10, 22) << 7 << 7;
        QTest::newRow("a winter day") << QDate(2026, 12, 18) << 1 << 24;
        // The hour from 02:00 to 03:00 is skipped on this day, which leaves 23 points; being
        // short, the range is read by the hour.
        QTest::newRow("the day of 23 hours") << QDate(2026, 3, 29) << 1 << 23;
    }
    void pointsAreTheLocalCalendars() {
        QFETCH(QDate, first);
        QFETCH(int, days);
        QFETCH(int, count);
        // Must stand before the local dates below, which are computed in the zone then in force.
        const testing::ScopedTimeZone paris("Europe/Paris");
        const QDate after = first.addDays(days);
        const DateTimeRange range{DateTime::local(first.year(), first.month(), first.day()),
                                  DateTime::local(after.year(), after.month(), after.day())};
        const Dates points = DateTimeRangeExtension::dates(range);
        QCOMPARE(points.size(), count);
        for (qsizetype i = 0; i < points.size(); ++i) {
            QVERIFY2(!(points[i] < range.start) && points[i] < range.end, qPrintable(points[i].toString()));
            if (i > 0) QVERIFY(points[i - 1] < points[i]);
            // A range of one day is read by the hour, so the midnight check below applies to the
            // longer ones only.
            if (days == 1) continue;
            const QDate day = first.addDays(i);
            QCOMPARE(points[i], DateTime::local(day.year(), day.month(), day.day()));
        }
    }

    void samePointByRangeLength() {
        const DateTime day = DateTime::local(2025, 3, 10);
        const DateTimeRange shortRange{day, day.add(24h)};
        const DateTimeRange longRange{day, day.add(72h)};
        const DateTime nineOClock = DateTime::local(2025, 3, 10, 9, 5);
        const DateTime nineLater = DateTime::local(2025, 3, 10, 9, 59, 59);
        const DateTime evening = DateTime::local(2025, 3, 10, 21);

        // In the short range 09:05 and 09:59:59 share the hour 9; 21:00 matches 09:05 only in the
        // long range, where the day alone counts.
        QVERIFY(DateTimeRangeExtension::compareBaseOnDuration(shortRange, nineOClock, nineLater));
        QVERIFY(!DateTimeRangeExtension::compareBaseOnDuration(shortRange, nineOClock, evening));
        QVERIFY(DateTimeRangeExtension::compareBaseOnDuration(longRange, nineOClock, evening));
        QVERIFY(
            !DateTimeRangeExtension::compareBaseOnDuration(longRange, evening, DateTime::local(2025, 3, 11)));
        // The same hour of another day is another point.
        QVERIFY(!DateTimeRangeExtension::compareBaseOnDuration(shortRange, nineOClock,
                                                               DateTime::local(2025, 3, 11, 9, 5)));
    }

    // The previous period of the same length ends where the range starts.
    void shiftedRanges() {
        const DateTimeRange week{DateTime::local(2025, 3, 3, 9), DateTime::local(2025, 3, 10, 9)};
        const auto length = week.end.difference(week.start);
        const DateTimeRange before = week - length;
        QCOMPARE(before.end, week.start);
        QCOMPARE(before.start, DateTime::local(2025, 2, 24, 9));
        QCOMPARE(week + 24h,
                 (DateTimeRange{DateTime::local(2025, 3, 4, 9), DateTime::local(2025, 3, 11, 9)}));
    }
};

QTEST_GUILESS_MAIN(DateTimeRangeExtensionTest)
#include "tst_date_time_range_extension.moc"
