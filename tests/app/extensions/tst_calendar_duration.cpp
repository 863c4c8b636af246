#include <QTemporaryDir>
#include <QtTest>

#include "engine/local_settings.h"
#include "extensions/calendar_duration.h"
#include "utils/local_s.h"

using engine::DateTime;
using std::chrono::microseconds;
using namespace std::chrono_literals;

namespace {

constexpr microseconds kDay = 24h;

const QLocale english(QLocale::English, QLocale::UnitedStates);

}  // namespace

Q_DECLARE_METATYPE(microseconds)

// The one reading of a validity: the product editor's, the picker's, the
// request editor's and the certificate's.
class CalendarDurationTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir_;

private slots:
    void initTestCase() {
        QVERIFY(settingsDir_.isValid());
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
        LocalS::locale().add(english);
    }

    // What the picker sets reads back as set; what the old day dial set
    // reads in whole years, months and days, never in weeks and hours.
    void aDurationReads_data() {
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<QString>("words");
        QTest::newRow("a year") << CalendarDuration::of(1, 0, 0) << "1 year";
        QTest::newRow("a year and a half, 3 days")
            << CalendarDuration::of(1, 6, 3) << "1 year, 6 months, 3 days";
        QTest::newRow("the stored half year") << microseconds(15'778'800s) << "6 months";
        QTest::newRow("the old dial's 365 days") << microseconds(365 * kDay) << "1 year";
        QTest::newRow("the old dial's twelve turns") << microseconds(360 * kDay) << "11 months, 25 days";
        QTest::newRow("45 days") << microseconds(45 * kDay) << "1 month, 15 days";
        QTest::newRow("29 days") << microseconds(29 * kDay) << "29 days";
        QTest::newRow("days and hours") << microseconds(3 * kDay + 5h) << "3 days, 5 hours";
        QTest::newRow("hours and minutes") << microseconds(4h + 30min) << "4 hours, 30 minutes";
        QTest::newRow("negative, by its length") << microseconds(-(2 * kDay)) << "2 days";
        QTest::newRow("nothing") << microseconds(0) << "";
    }
    void aDurationReads() {
        QFETCH(microseconds, duration);
        QFETCH(QString, words);
        QCOMPARE(CalendarDuration::words(duration), words);
    }

    // A request made from a duration expires that many calendar years,
    // months and days on, so its dates read as the duration does.
    void aDurationRunsOnTheCalendar_data() {
        QTest::addColumn<DateTime>("from");
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<DateTime>("to");
        QTest::addColumn<QString>("span");
        QTest::newRow("a year over a leap day")
            << DateTime::local(2027, 6, 1, 14, 30) << CalendarDuration::of(1, 0, 0)
            << DateTime::local(2028, 6, 1, 14, 30) << "1 year";
        QTest::newRow("half a year to the month's end")
            << DateTime::local(2027, 8, 31, 9) << CalendarDuration::of(0, 6, 0)
            << DateTime::local(2028, 2, 29, 9) << "6 months";
        QTest::newRow("a month and ten days")
            << DateTime::local(2026, 1, 10) << CalendarDuration::of(0, 1, 10) << DateTime::local(2026, 2, 20)
            << "1 month, 10 days";
        QTest::newRow("under a month, as it is")
            << DateTime::local(2026, 3, 1, 8) << microseconds(3 * kDay + 5h)
            << DateTime::local(2026, 3, 4, 13) << "3 days";
    }
    void aDurationRunsOnTheCalendar() {
        QFETCH(DateTime, from);
        QFETCH(microseconds, duration);
        QFETCH(DateTime, to);
        QFETCH(QString, span);
        const DateTime landed = CalendarDuration::addTo(from, duration);
        QCOMPARE(landed.microsecondsSinceEpoch(), to.microsecondsSinceEpoch());
        QCOMPARE(CalendarDuration::words(CalendarDuration::between(from, landed)), span);
    }

    // The same words in every language's own terms, with the digits 0 to 9.
    void theWordsFollowTheLanguage() {
        const microseconds duration = CalendarDuration::of(2, 3, 0);
        QCOMPARE(CalendarDuration::words(duration, QLocale(QLocale::French, QLocale::France)),
                 QString("2 ans, 3 mois"));
        // Three to ten months take the plural, not the dual.
        QCOMPARE(CalendarDuration::words(duration, QLocale(QLocale::Arabic, QLocale::Algeria)),
                 QString("2 سنتان, 3 أشهر"));
    }
};

QTEST_MAIN(CalendarDurationTest)
#include "tst_calendar_duration.moc"
