/*
 * Checks how time spans become text, date ranges and timed waits. Qt Test runs a slot once per row
 * of the _data slot that shares its name. Two routes to text are covered: MyDuration::format joins
 * several units and can be given a locale, while formatDuration yields one unit in the interface
 * language. That language is state shared by the whole run, so init() puts English back before
 * every test and row. The waiting tests compare real elapsed time with lower bounds, which a slow
 * machine cannot break.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

#include "engine/local_settings.h"
#include "extensions/my_duration.h"
#include "tests/support/await_task.h"
#include "utils/local_s.h"

using engine::DateTime;
using std::chrono::microseconds;
using namespace std::chrono_literals;
using Units = QList<HumanizeUnit>;

namespace {

// The humaniser's counting lengths.
constexpr microseconds kYear = 31'557'600s;
// One twelfth of kYear, or 30.4375 days. 45 days therefore hold one month and 14.5625 days, which
// is where the "2 weeks" below comes from.
constexpr microseconds kMonth = 2'629'800s;
constexpr microseconds kDay = 24h;

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale french(QLocale::French, QLocale::France);
// The expected Arabic texts below are written with the digits 0 to 9, as is usual in Algeria.
const QLocale arabic(QLocale::Arabic, QLocale::Algeria);

// The change outlives the calling test, because the locale is held by LocalS and not by the test
// object.
void useInterfaceLocale(const QLocale& locale) {
    LocalS::locale().add(locale);
}

// Qt Test checks the type of a value streamed into a row against its column, so this returns the
// optional that the "options" column holds.
std::optional<MyHumanizeOptions> withUnits(QList<HumanizeUnit> units) {
    return MyHumanizeOptions{units};
}

}  // namespace

// The macro specialises a Qt template, so these lines must stay outside any namespace.
Q_DECLARE_METATYPE(microseconds)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<MyHumanizeOptions>)

class MyDurationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of the first init(), so the settings already point into the
    // temporary directory when a locale is first set.
    void initTestCase() {
        QVERIFY(settingsDir_.isValid());
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
    }
    void init() { useInterfaceLocale(english); }

    // A unit fits when its length (a year of 365 days, a month of 30) is strictly shorter.
    void unitsByNUnits_data() {
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<int>("n");
        QTest::addColumn<Units>("units");
        using enum HumanizeUnit;
        // Values are wrapped in microseconds(...) because a literal such as 2ms has a type of its
        // own, which the column would refuse.
        QTest::newRow("45 days, 2") << microseconds(45 * kDay) << 2 << Units{month, week};
        // A day is not strictly shorter than itself, so the list starts at hour, and n = 2 ends it
        // at minute.
        QTest::newRow("exactly one day, 2") << microseconds(kDay) << 2 << Units{hour, minute};
        QTest::newRow("366 days, 8") << microseconds(366 * kDay) << 8
                                     << Units{year, month, week, day, hour, minute, second, millisecond};
        QTest::newRow("2 ms, 3") << microseconds(2ms) << 3 << Units{millisecond};
        QTest::newRow("exactly 1 ms") << microseconds(1ms) << 1 << Units{};
        QTest::newRow("zero") << 0us << 2 << Units{};
        QTest::newRow("negative") << microseconds(-45 * kDay) << 2 << Units{};
        QTest::newRow("n = 0") << microseconds(45 * kDay) << 0 << Units{};
    }
    void unitsByNUnits() {
        QFETCH(microseconds, duration);
        QFETCH(int, n);
        QFETCH(Units, units);
        QCOMPARE(MyDuration::unitsByNUnits(duration, n), units);
    }

    void format_data() {
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<std::optional<int>>("length");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<std::optional<MyHumanizeOptions>>("options");
        QTest::addColumn<QString>("text");
        // An empty length sets no limit on the units, and empty options stand for the default
        // ones.
        const std::optional<int> all;
        const std::optional<MyHumanizeOptions> defaults;
        // Eight days are added as 7 + 1 so that it is plain they come out as one week and one day.
        const microseconds everyUnitOnce = kYear + kMonth + 7 * kDay + kDay + 1h + 1min + 1s + 1ms;

        QTest::newRow("45 days, length 2")
            << microseconds(45 * kDay) << std::optional(2) << english << defaults << "1 month, 2 weeks";
        QTest::newRow("every unit once") << everyUnitOnce << all << english << defaults
                                         << "1 year, 1 month, 1 week, 1 day, 1 hour, 1 minute, 1 second, "
                                            "1 millisecond";
        QTest::newRow("plurals") << microseconds(2 * kYear + 3h + 2min) << all << english << defaults
                                 << "2 years, 3 hours, 2 minutes";
        QTest::newRow("zero") << 0us << all << english << defaults << "";
        QTest::newRow("under a millisecond") << 999us << all << english << defaults << "";
        // Whole milliseconds are counted and the remaining 999 microseconds are cut off, not
        // rounded up to 2.
        QTest::newRow("microseconds dropped") << 1999us << all << english << defaults << "1 millisecond";
        // Without a length the sign is dropped. With one, the next row gives no text, in line with
        // unitsByNUnits, which finds no unit for a negative span.
        QTest::newRow("minus 2 hours") << microseconds(-2h) << all << english << defaults << "2 hours";
        QTest::newRow("minus 2 hours, length 2")
            << microseconds(-2h) << std::optional(2) << english << defaults << "";
        // The lowest 64-bit value has no positive counterpart, so plain negation would overflow.
        // Its 9,223,372,036,854 whole seconds divided by 31,557,600 give 292,271 years.
        QTest::newRow("the most negative duration")
            << microseconds::min() << all << english << withUnits({HumanizeUnit::year}) << "292271 years";

        QTest::newRow("fr") << microseconds(kYear + 2 * kMonth + kDay + 2s) << all << french << defaults
                            << "1 an, 2 mois, 1 jour, 2 secondes";
        QTest::newRow("fr, plurals") << microseconds(2 * kYear + kMonth + 14 * kDay + 2h) << all << french
                                     << defaults << "2 ans, 1 mois, 2 semaines, 2 heures";
        QTest::newRow("no words of its own: English")
            << microseconds(3 * kDay) << all << QLocale(QLocale::German) << defaults << "3 days";

        // Arabic: one form for 1 (and 11 on), one for 2, one for 3 to 10; digits 0 to 9.
        QTest::newRow("ar, 1 day") << microseconds(kDay) << all << arabic << defaults << "1 يوم";
        QTest::newRow("ar, 2 days") << microseconds(2 * kDay) << all << arabic << defaults << "2 يومين";
        QTest::newRow("ar, 5 days") << microseconds(5 * kDay) << all << arabic << defaults << "5 أيام";
        QTest::newRow("ar, 2 years 10 hours")
            << microseconds(2 * kYear + 10h) << all << arabic << defaults << "2 سنتان, 10 ساعات";
        QTest::newRow("ar, 3 to 10 months take the plural")
            << microseconds(5 * kMonth + 3 * kDay + 2min) << all << arabic << defaults
            << "5 أشهر, 3 أيام, 2 دقيقتان";
        // Limiting the units to days keeps the 11 days from splitting into one week and 4 days.
        QTest::newRow("ar, 11 and on")
            << microseconds(11 * kDay) << all << arabic << withUnits({HumanizeUnit::day}) << "11 يوم";
        QTest::newRow("ar, 3 ms") << 3000us << all << arabic << defaults << "3 أجزاء من الثانية";

        // The units are given hour first, yet the text runs from the largest down. The 30 minutes
        // fit no chosen unit and are left out.
        QTest::newRow("chosen units, in any order")
            << microseconds(kDay + 5h + 30min) << all << english
            << withUnits({HumanizeUnit::hour, HumanizeUnit::day}) << "1 day, 5 hours";
        QTest::newRow("no units") << microseconds(kDay) << all << english << withUnits({}) << "";
        // The custom "_" and " / " must not show up in the text, which agrees with what copyWith()
        // without arguments does below.
        QTest::newRow("spacer and delimiter go back to the defaults")
            << microseconds(kDay + 1h) << all << english
            << std::optional(MyHumanizeOptions{MyHumanizeOptions::allUnits(), "_", " / "}) << "1 day, 1 hour";
        // For 25 hours and a second, length 2 selects day and hour, so the requested seconds play
        // no part.
        QTest::newRow("length replaces the chosen units")
            << microseconds(kDay + 1h + 1s) << std::optional(2) << english
            << withUnits({HumanizeUnit::second}) << "1 day, 1 hour";
    }
    void format() {
        QFETCH(microseconds, duration);
        QFETCH(std::optional<int>, length);
        QFETCH(QLocale, locale);
        QFETCH(std::optional<MyHumanizeOptions>, options);
        QFETCH(QString, text);
        QCOMPARE(MyDuration::format(duration, length, locale, options), text);
    }

    // No locale is passed here, so the text must follow the interface. Switching twice in one test
    // shows that the language is looked up on each call and not kept from the first.
    void formatUsesTheInterfaceLanguage() {
        useInterfaceLocale(arabic);
        QCOMPARE(MyDuration::format(2 * kDay), "2 يومين");
        useInterfaceLocale(french);
        QCOMPARE(MyDuration::format(2 * kDay), "2 jours");
    }

    // The largest unit is chosen with a year of 365 days and a month of 30, but
    // counted with 365.25 and 30.4375: in between, the text is empty.
    void formatDuration_data() {
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("exactly one day") << microseconds(kDay) << english << "24 hours";
        QTest::newRow("one day and a second") << microseconds(86'401s) << english << "1 day";
        QTest::newRow("one week and a second") << microseconds(604'801s) << english << "1 week";
        QTest::newRow("30 days 11 hours") << microseconds(2'631'600s) << english << "1 month";
        QTest::newRow("365 days 6 hours") << microseconds(31'557'600s) << english << "1 year";
        // 365 days and 2 hours exceed 365 days, so year is chosen, but they fall short of 365.25
        // days, so the count of whole years is 0 and no text results.
        QTest::newRow("365.1 days") << microseconds(365 * kDay + 2h) << english << "";
        QTest::newRow("just under 365.25 days") << microseconds(kYear - 1ms) << english << "";
        QTest::newRow("30.2 days") << microseconds(30 * kDay + 5h) << english << "";
        // 100 / 30.4375 is about 3.29, and the fraction is dropped without moving on to weeks.
        QTest::newRow("100 days") << microseconds(100 * kDay) << english << "3 months";
        QTest::newRow("ar, 3 weeks") << microseconds(21 * kDay + 1h) << arabic << "3 أسابيع";
        QTest::newRow("a millisecond") << microseconds(1ms) << english << "";
        QTest::newRow("negative") << microseconds(-2h) << english << "";
    }
    void formatDuration() {
        QFETCH(microseconds, duration);
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        useInterfaceLocale(locale);
        // Both objects must give the same text: the units, spacer and delimiter an object holds
        // have no influence on formatDuration.
        const MyHumanizeOptions custom{{HumanizeUnit::second}, "_", " / "};
        QCOMPARE(MyHumanizeOptions().formatDuration(duration), text);
        QCOMPARE(custom.formatDuration(duration), text);
    }

    void copyWith() {
        const MyHumanizeOptions custom{{HumanizeUnit::day}, "_", " / "};
        // Units that are not passed are kept from the source, whereas spacer and delimiter return
        // to their defaults. A caller who wants to keep those two has to pass them again.
        const MyHumanizeOptions kept = custom.copyWith();
        QCOMPARE(kept.units, Units{HumanizeUnit::day});
        QCOMPARE(kept.spacer, " ");
        QCOMPARE(kept.delimiter, ", ");
        QCOMPARE(custom.copyWith(Units{HumanizeUnit::hour}).units, Units{HumanizeUnit::hour});
    }

    void toDateTimeRange() {
        const DateTime end = DateTime::local(2025, 3, 5, 14, 7, 9, 0, 1);
        const DateTimeRange range = MyDuration::toDateTimeRange(7 * kDay + 1s, end);
        QCOMPARE(range.end, end);
        // 2025 is no leap year, so 7 days before 5 March is 26 February. The extra second turns 9
        // into 8, and the final argument 1 must survive the subtraction.
        QCOMPARE(range.start, DateTime::local(2025, 2, 26, 14, 7, 8, 0, 1));
        const DateTimeRange utc = MyDuration::toDateTimeRange(1h, end.toUtc());
        // The start has to take over the UTC flag of the given end instead of falling back to
        // local time.
        QVERIFY(utc.start.isUtc());
        QCOMPARE(utc.end.difference(utc.start), microseconds(1h));
    }

    void delay_data() {
        QTest::addColumn<microseconds>("duration");
        QTest::addColumn<qint64>("atLeastMs");
        QTest::newRow("30 ms") << microseconds(30ms) << qint64(30);
        // 20.5 ms must be rounded up to 21, since cutting it to 20 would end the wait too early.
        QTest::newRow("a partial millisecond is waited in full") << 20'500us << qint64(21);
        QTest::newRow("zero") << 0us << qint64(0);
        QTest::newRow("negative") << microseconds(-5s) << qint64(0);
    }
    void delay() {
        QFETCH(microseconds, duration);
        QFETCH(qint64, atLeastMs);
        QElapsedTimer clock;
        clock.start();
        testing::awaitTask(MyDuration::delay(duration));
        QVERIFY2(clock.elapsed() >= atLeastMs, qPrintable(QString::number(clock.elapsed())));
        // A wait for the absolute value of -5 s would break this limit.
        if (duration <= 0us) QVERIFY(clock.elapsed() < 1000);
    }

    void delayedRunsTheComputationAtTheEnd() {
        bool ran = false;
        QElapsedTimer clock;
        clock.start();
        // The lambda holds references to ran and clock, so the task has to finish before this
        // function returns. It is awaited below.
        QCoro::Task<qint64> task = MyDuration::delayed(25ms, [&] {
            ran = true;
            return clock.elapsed();
        });
        // Creating the task must not run the computation. It has to wait for the timer, which has
        // had no event loop to fire in yet.
        QVERIFY(!ran);
        const qint64 ranAfter = testing::awaitTask(std::move(task));
        QVERIFY(ran);
        QVERIFY2(ranAfter >= 25, qPrintable(QString::number(ranAfter)));
    }

    void delayedWithoutOrWithFailingComputation() {
        QElapsedTimer clock;
        clock.start();
        testing::awaitTask(MyDuration::delayed(15ms));
        QVERIFY(clock.elapsed() >= 15);

        int calls = 0;
        testing::awaitTask(MyDuration::delayed(1ms, [&] { ++calls; }));
        QCOMPARE(calls, 1);

        // The return type is spelled out because a lambda that just throws would be deduced as
        // void. The exception has to travel inside the task and come out when it is awaited.
        auto failing = MyDuration::delayed(1ms, []() -> int { throw std::runtime_error("late failure"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(std::move(failing)));
    }

private:
    // As a member, the directory lives as long as the test object and is deleted along with it.
    QTemporaryDir settingsDir_;
};

QTEST_MAIN(MyDurationTest)
#include "tst_my_duration.moc"
