#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <ctime>
#include <memory>
#include <optional>

#include "engine/values/date_time_metatype.h"
#include "pages/home/home_page.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "routing/routing_service.h"
#include "services/statistics/statistics_service.h"
#include "tests/app/pages/statistics/statistics_records.h"
#include "tests/app/routing/routing_fixture.h"

using engine::DateTime;
using namespace std::chrono_literals;
using namespace testing;

namespace {

// The statistics' clock of these tests: it stands at the moment it was set
// to until it is let go, then runs on at the real pace.
class SettableClock {
public:
    void standAt(const DateTime& moment) {
        at_ = moment;
        running_.reset();
    }
    void letGo() {
        running_.emplace();
        running_->start();
    }
    DateTime now() const { return running_ ? at_.add(std::chrono::milliseconds(running_->elapsed())) : at_; }

private:
    DateTime at_;
    std::optional<QElapsedTimer> running_;
};

SettableClock settableClock;

qint64 hoursOf(const DateTimeRange& range) {
    return std::chrono::duration_cast<std::chrono::hours>(range.end.difference(range.start)).count();
}

QString totalOrdersShown(const HomePageState* page) {
    for (KpiCard* card : page->kpiCards())
        if (card->figure() == KpiCard::Figure::totalOrders) return card->valueText();
    return {};
}

}  // namespace

// The home page's day in a zone where the clocks change (Paris: 23 hours on
// 30 March 2025, 25 hours on 26 October 2025), in the app's router for the
// owner of "Feu Stop" on a whole temporary back end. Around each of those
// days lie requests near the midnights, so a day cut 24 hours long, or a
// "yesterday" taken as the 24 hours before today, counts other requests.
class HomePageMidnightTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    HomePageState* openHome() {
        window_.reset();
        RoutingService::reset();
        GoRouter& router = RoutingService::createRoute("/");
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router.rootNavigator());
        window_->resize(1440, 900);
        window_->show();
        HomePageState* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                page = window_->findChild<HomePageState*>();
                return page && page->isVisible() && page->range();
            },
            15000);
        return shown ? page : nullptr;
    }

    // Today's and yesterday's figures are in and on the cards.
    static bool figuresIn(const HomePageState* page) {
        const auto& current = page->statistics().currentRecord();
        return !page->waiting() && current && page->statistics().previousRecord() &&
               totalOrdersShown(page) == QString::number(current->totalOrders());
    }

private slots:
    void initTestCase() {
        qputenv("TZ", "Europe/Paris");
        tzset();
        StatisticsService::clock = [] { return settableClock.now(); };
        fixture_ = std::make_unique<RoutingFixture>();
        engine::db::Batch requests;
        int n = 0;
        for (const QDate day : {QDate(2025, 3, 30), QDate(2025, 10, 26)}) {
            const QDate before = day.addDays(-1);
            const QDate after = day.addDays(1);
            for (const auto& [date, hour, minute] :
                 {std::tuple{before, 23, 50}, std::tuple{day, 0, 10}, std::tuple{day, 0, 40},
                  std::tuple{day, 23, 20}, std::tuple{day, 23, 40}, std::tuple{after, 0, 20}}) {
                const DateTime at = DateTime::local(date.year(), date.month(), date.day(), hour, minute);
                requests.append(
                    writtenRequest(statisticsRequest(QStringLiteral("r%1").arg(++n), RequestStatus::pending,
                                                     at, 1, 1000, 500, at.add(365 * 24h))));
            }
        }
        fixture_->commitOutside(requests);
    }
    void init() { QVERIFY(fixture_->enter("owner", "s1")); }
    void cleanup() {
        window_.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() {
        fixture_.reset();
        StatisticsService::clock = &DateTime::now;
    }

    // Today is the local calendar day of the clock's reading, however the
    // reading is kept, and yesterday the calendar day before it.
    void theDayIsTheLocalCalendarDay_data() {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("yesterdayHours");
        QTest::newRow("noon of the 23-hour day")
            << DateTime::local(2025, 3, 30, 12) << QDate(2025, 3, 30) << 23 << 24;
        QTest::newRow("the day after it")
            << DateTime::local(2025, 3, 31, 9) << QDate(2025, 3, 31) << 24 << 23;
        QTest::newRow("last hour of the 25-hour day")
            << DateTime::local(2025, 10, 26, 23, 30) << QDate(2025, 10, 26) << 25 << 24;
        QTest::newRow("read in UTC, just after local midnight")
            << DateTime::local(2025, 6, 15, 0, 30).toUtc() << QDate(2025, 6, 15) << 24 << 24;
    }
    void theDayIsTheLocalCalendarDay() {
        QFETCH(DateTime, now);
        QFETCH(QDate, today);
        QFETCH(int, hours);
        QFETCH(int, yesterdayHours);
        settableClock.standAt(now);
        const DateTimeRange day = HomePageState::todaysDate();
        const QDate after = today.addDays(1);
        QCOMPARE(day, (DateTimeRange{DateTime::local(today.year(), today.month(), today.day()),
                                     DateTime::local(after.year(), after.month(), after.day())}));
        QCOMPARE(hoursOf(day), hours);
        QVERIFY(!now.isBefore(day.start) && now.isBefore(day.end));
        const DateTimeRange yesterday = HomePageState::dayBefore(day);
        QCOMPARE(yesterday.end, day.start);
        QCOMPARE(yesterday.start.toLocal().toQDateTime(), QDateTime(today.addDays(-1), QTime(0, 0)));
        QCOMPARE(hoursOf(yesterday), yesterdayHours);
    }

    // Left open over midnight, the page moves to the new day by itself:
    // before, the day's four requests against yesterday's one; after, the
    // new day's one against the four.
    void aPageLeftOpenMovesToTheNextDay_data() {
        QTest::addColumn<QDate>("day");
        QTest::newRow("23-hour day") << QDate(2025, 3, 30);
        QTest::newRow("25-hour day") << QDate(2025, 10, 26);
    }
    void aPageLeftOpenMovesToTheNextDay() {
        QFETCH(QDate, day);
        const QDate next = day.addDays(1);
        settableClock.standAt(DateTime::local(day.year(), day.month(), day.day(), 23, 59, 59));
        HomePageState* page = openHome();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(figuresIn(page), 15000);
        QCOMPARE(page->range()->start, DateTime::local(day.year(), day.month(), day.day()));
        QCOMPARE(totalOrdersShown(page), QString("4"));
        QCOMPARE(page->statistics().previousRecord()->totalOrders(), 1);

        settableClock.letGo();
        QTRY_COMPARE_WITH_TIMEOUT(page->range()->start,
                                  DateTime::local(next.year(), next.month(), next.day()), 5000);
        QVERIFY(!page->range()->start.isAfter(settableClock.now()));
        QTRY_VERIFY_WITH_TIMEOUT(figuresIn(page), 15000);
        QCOMPARE(totalOrdersShown(page), QString("1"));
        QCOMPARE(page->statistics().previousRecord()->totalOrders(), 4);
    }
};

QTEST_MAIN(HomePageMidnightTest)
#include "tst_home_page_midnight.moc"
