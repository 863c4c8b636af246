/*
 * Runs the home page inside the app's router against a temporary back end and compares what its
 * widgets show with records dated around a fixed 15 June 2025. The statistics clock reads the
 * shared variable now, so a test moves time by assigning it, and init puts it back to noon. A test
 * signs a member in, opens the page through openHome or show, waits with retrying checks because
 * the figures arrive later, then reads the cards, banners, ring and grids. Teardown takes the
 * window first, then the router, then the back end.
 */
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "extensions/num_extensions.h"
#include "interceptors/cloud_functions_middleware.h"
#include "pages/home/home_app_bar.h"
#include "pages/home/home_page.h"
#include "pages/home/quick_action_button.h"
#include "pages/home/quick_actions.h"
#include "pages/home/request_status_card.h"
#include "pages/statistics/ratio_grid_layout.h"
#include "pages/statistics/statistics_page.h"
#include "pages/statistics/widgets/change_pill.h"
#include "pages/statistics/widgets/kpi_card.h"
#include "pages/statistics/widgets/recent_activity_model.h"
#include "pages/statistics/widgets/recent_activity_table.h"
#include "pages/statistics/widgets/ring_chart.h"
#include "pages/statistics/widgets/statistics_banner.h"
#include "pages/statistics/widgets/statistics_error_view.h"
#include "routing/routing_service.h"
#include "services/statistics/statistics_service.h"
#include "shared/avatars/circle_tap_area.h"
#include "shared/avatars/user_avatar.h"
#include "shared/logo_fade_button.h"
#include "shared/one_line_label.h"
#include "shared/progress_ring.h"
#include "shared/pull_to_refresh.h"
#include "shared/rise_in.h"
#include "shared/shimmer_overlay.h"
#include "tests/app/pages/statistics/statistics_records.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/fixed_reply_server.h"

using engine::DateTime;
using namespace std::chrono_literals;
using namespace testing;

namespace {

// Today is 15 June 2025; the page opens at noon.
const DateTime kNow = DateTime::local(2025, 6, 15, 12);
// Local midnight, from which the records' expiry dates are counted and against which the page's
// range start is compared.
const DateTime kToday = DateTime::local(2025, 6, 15);
// Mutable on purpose: the clock installed in initTestCase reads it at every call, so an assignment
// in a test is seen at once.
DateTime now = kNow;

// Null when no card carries the figure, so ask only for figures the page is known to show.
KpiCard* cardOf(const HomePageState* page, KpiCard::Figure figure) {
    for (KpiCard* card : page->kpiCards())
        if (card->figure() == figure) return card;
    return nullptr;
}

// Keeps the page's own banner order, so comparisons with a list check the order as well as the
// set. Visibility is the real one on screen: a banner inside a hidden section is left out.
QList<StatisticsBanner::Kind> shownBanners(const HomePageState* page) {
    QList<StatisticsBanner::Kind> shown;
    for (StatisticsBanner* banner : page->banners())
        if (banner->isVisible()) shown << banner->kind();
    return shown;
}

// Collects the label keys, in the order the buttons are shown, so a test can check both which
// actions exist and how they follow each other.
QStringList shownActions(const HomePageState* page) {
    QStringList shown;
    for (QuickActionButton* button : page->quickActions()->shownButtons()) shown << button->labelKey();
    return shown;
}

// The figures are in and the page has built with them (a record arrives a
// build before the cards show it).
bool figuresShown(const HomePageState* page) {
    // The record is optional and is checked before it is read below.
    const auto& current = page->statistics().currentRecord();
    // Comparing the card's text with the record closes the gap between the record's arrival and
    // the next build. With 3 orders in the record and an older text still on the card, this stays
    // false.
    return !page->waiting() && current && page->statistics().previousRecord() &&
           cardOf(page, KpiCard::Figure::totalOrders)->valueText() == QString::number(current->totalOrders());
}

// The cast keeps the division from being an integer one: 300 by 112 gives 2.68, not 2.
double proportions(const QWidget* cell) {
    return double(cell->width()) / cell->height();
}

}  // namespace

// The home page in the app's router for members of "Feu Stop" on a whole
// temporary back end, at a fixed moment. Today: a done request expiring in
// ten days, a pending and a refused one; yesterday one done request, expired
// two days ago. One product has expired, one is fresh.
class HomePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture_;
    // Declared after the fixture, so it is destroyed before it: the page never outlives the back
    // end it reads.
    std::unique_ptr<QWidget> window_;

    // Replaces whatever was open. The old window goes before the router is reset, and the new
    // route is created only after that; every page pointer taken from an earlier window is
    // dangling once this has been called.
    QWidget* show(const QString& location, int width) {
        window_.reset();
        RoutingService::reset();
        GoRouter& router = RoutingService::createRoute(location);
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the navigator a child of the window, so deleting the window deletes the
        // pages too.
        layout->addWidget(router.rootNavigator());
        window_->resize(width, 900);
        window_->show();
        return window_.get();
    }

    // The home page in a shown window of that width, once today's and yesterday's figures are in.
    HomePageState* openHome(int width = 1440) {
        // Only the window is built here; the figures are still on their way when show returns.
        show("/", width);
        HomePageState* page = nullptr;
        // Waits for a state in which the visible section agrees with the member's role. For a
        // member who sees figures it also waits until the cards carry them; for the others there
        // are none to wait for.
        const bool loaded = QTest::qWaitFor(
            [&] {
                // Looked up anew at each poll, since the router may not have built the page yet.
                page = window_->findChild<HomePageState*>();
                return page && page->isVisible() && page->figures()->isVisible() == page->showsFigures() &&
                       (!page->showsFigures() || figuresShown(page));
            },
            15000);
        // Null after 15 seconds without the expected state, which is why each caller verifies the
        // pointer first.
        return loaded ? page : nullptr;
    }

private slots:
    void initTestCase() {
        // Installed before the fixture is made, so nothing created afterwards reads the machine's
        // own date.
        StatisticsService::clock = [] { return now; };
        fixture_ = std::make_unique<RoutingFixture>();
        ProductRequest done =
            statisticsRequest("r-done", RequestStatus::done, DateTime::local(2025, 6, 15, 9), 2, 3000, 2000,
                              kToday.add(10 * 24h));
        // Done at 11:00, an hour before the clock's noon, so it lies in the past and on the same
        // day.
        done.doneDate = done.createdAt.add(2h);
        // Expiring on 13 June, it is the one request already expired, and the only order of the
        // day before.
        ProductRequest yesterday =
            statisticsRequest("r-yesterday", RequestStatus::done, DateTime::local(2025, 6, 14, 14), 1, 2000,
                              1000, kToday.subtract(2 * 24h));
        yesterday.doneDate = yesterday.createdAt.add(1h);
        // One commit for all records. Pending and refused expire a year on, so they raise no
        // expiry banner; the fresh product, 60 days away, raises none either.
        fixture_->commitOutside({writtenRequest(done), writtenRequest(yesterday),
                                 writtenRequest(statisticsRequest("r-pending", RequestStatus::pending,
                                                                  DateTime::local(2025, 6, 15, 10), 1, 1000,
                                                                  500, kToday.add(365 * 24h))),
                                 writtenRequest(statisticsRequest("r-refused", RequestStatus::refused,
                                                                  DateTime::local(2025, 6, 15, 11), 1, 2000,
                                                                  1500, kToday.add(365 * 24h))),
                                 statisticsProduct("p-expired", 1000, kToday.subtract(10 * 24h)),
                                 statisticsProduct("p-fresh", 500, kToday.add(60 * 24h)),
                                 statisticsClient("c1")});
        // A second, quiet store of the owner: no request, nothing that expires.
        QVariantMap quiet = RoutingFixture::storeFields("s3", "Calme");
        // The phone and address are put over the fields the fixture supplies for a store.
        quiet.insert("phone", QStringList{"+213555000333"});
        quiet.insert("address", Address{.geopoint = {36.7, 3.1}, .place_id = 8}.json().toMap());
        // The same owner is a member of both stores, so a test changes store by entering "s3" with
        // the same name.
        fixture_->backend->seedStore("s3", {{fixture_->uids.value("owner"), "owner"}}, quiet);
    }
    void init() {
        // A test may have moved the clock, so each one starts at noon again.
        now = kNow;
        // The owner of "s1" is the default; tests that need another member or store enter once
        // more before opening the page.
        QVERIFY(fixture_->enter("owner", "s1"));
    }
    void cleanup() {
        // Page widgets are gone before the router they were built by is reset.
        window_.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() {
        fixture_.reset();
        // Gives the real clock back once the fixture is gone.
        StatisticsService::clock = &DateTime::now;
    }

    // Today against yesterday, figure for figure what the statistics page
    // gives for the same day.
    void figuresOfTheDayMatchTheStatisticsPage() {
        HomePageState* page = openHome();
        QVERIFY(page && !page->failed());
        // Midnight to midnight: the range ends where 16 June begins.
        QCOMPARE(*page->range(), (DateTimeRange{kToday, DateTime::local(2025, 6, 16)}));
        QVERIFY(!page->shimmer()->isVisible());
        QVERIFY(!page->appBar()->refreshButton()->busy());
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("3"));
        // The count says the day it is of, as the statistics page's says its picked range.
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->title(), QString("Total Orders - Today"));
        // Of the day's three requests one counts as active and one as cancelled; the done one is
        // in neither.
        QCOMPARE(cardOf(page, KpiCard::Figure::activeOrders)->valueText(), QString("1"));
        QCOMPARE(cardOf(page, KpiCard::Figure::cancelledOrders)->valueText(), QString("1"));
        // Three orders today against one yesterday: (3 - 1) / 1 is a rise of 200 %.
        QTRY_COMPARE(cardOf(page, KpiCard::Figure::totalOrders)->pill()->text(), QString("200 %"));
        // The table's rows can arrive after the cards, so they get a wait of their own.
        QTRY_COMPARE_WITH_TIMEOUT(page->activityTable()->model()->rowCount(), 3, 10000);
        QCOMPARE(shownBanners(page),
                 (QList<StatisticsBanner::Kind>{StatisticsBanner::Kind::productExpired,
                                                StatisticsBanner::Kind::requestsExpiringSoon,
                                                StatisticsBanner::Kind::requestExpired}));
        // A copy, as are the card texts below: opening the statistics page destroys this page and
        // its record with it.
        const StatisticsData home = *page->statistics().currentRecord();
        QMap<KpiCard::Figure, QString> homeCards;
        for (KpiCard* card : page->kpiCards()) homeCards.insert(card->figure(), card->valueText());
        // The ring's centre has to be the count of valid requests, written in the app's number
        // format.
        const QString homeCentre = page->statusCard()->pie()->figure();
        QCOMPARE(homeCentre, NumExtensions::format(home.allValidRequestsCount()));
        QList<qint64> legend;
        for (const InventoryStatusData& entry : page->statusCard()->requestsStatus()) legend << entry.count;
        // The legend splits that count into three parts: expired, expiring, and the rest. The last
        // is found by subtraction, so the three add up to the figure in the centre.
        QCOMPARE(legend, (QList<qint64>{home.expiredRequestsCount(), home.expiringRequestsCount(),
                                        home.allValidRequestsCount() - home.expiredRequestsCount() -
                                            home.expiringRequestsCount()}));
        QCOMPARE(page->statusCard()->legend().size(), 3);

        show("/statistics", 1440);
        StatisticsPageState* statistics = nullptr;
        // The assignment sits inside the condition so that each retry looks the page up again
        // until it exists and has finished loading.
        QTRY_VERIFY_WITH_TIMEOUT(
            (statistics = window_->findChild<StatisticsPageState*>()) && !statistics->waiting(), 15000);
        // Uses the home page's own range, so both pages are asked about exactly the same moments.
        statistics->changeDateRange(HomePageState::todaysDate());
        QTRY_VERIFY_WITH_TIMEOUT(!statistics->waiting() && statistics->previousRecord().has_value(), 15000);
        // Only figures found on both pages are compared. Each comparison retries, because a card's
        // text follows its record by a build.
        for (KpiCard* card : statistics->kpiCards())
            if (homeCards.contains(card->figure()))
                QTRY_COMPARE(card->valueText(), homeCards.value(card->figure()));
        QCOMPARE(statistics->kpiCards()[4]->title(), QString("Total Orders - Based on selected range"));
        // Beyond the cards, the records themselves must agree, including counts that no shared
        // card shows.
        const StatisticsData day = *statistics->currentRecord();
        QCOMPARE(day.totalSales(), home.totalSales());
        QCOMPARE(day.expiringRequestsCount(), home.expiringRequestsCount());
        QCOMPARE(day.expiredRequestsCount(), home.expiredRequestsCount());
        QCOMPARE(day.allValidRequestsCount(), home.allValidRequestsCount());
        QCOMPARE(day.expiringProductsCount(), home.expiringProductsCount());
        QCOMPARE(day.expiredProductsCount(), home.expiredProductsCount());
    }

    // Below employee the page only greets; on the desktop the greeting stands in the bar.
    void greetingOnlyBelowEmployee_data() {
        // One width above the desktop limit of 1296 and one far below it, with members on both
        // sides of the employee role.
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("figures");
        QTest::newRow("carrier, desktop") << "carrier" << 1440 << false;
        QTest::newRow("client, narrow") << "client" << 400 << false;
        QTest::newRow("employee, narrow") << "employee" << 400 << true;
    }
    void greetingOnlyBelowEmployee() {
        QFETCH(QString, who);
        QFETCH(int, width);
        QFETCH(bool, figures);
        // Overrides the owner signed in by init, and has to come before the page is opened.
        QVERIFY(fixture_->enter(who, "s1"));
        HomePageState* page = openHome(width);
        QVERIFY(page);
        // Strictly greater: a window of exactly 1296 is not a desktop.
        const bool desktop = width > 1296;
        QCOMPARE(page->figures()->isVisible(), figures);
        QCOMPARE(page->greeting()->isVisible(), !desktop);
        // The name stands in one place at a time: in the bar on the desktop, in the page's
        // greeting elsewhere. Its text in the bar is set either way.
        QCOMPARE(page->appBar()->greetingName()->isVisible(), desktop);
        const QString name = "Amel " + who;
        QCOMPARE(page->appBar()->greetingName()->fullText(), name);
        if (!desktop) QCOMPARE(page->greeting()->findChild<OneLineLabel*>()->fullText(), name);
        QCOMPARE(page->appBar()->searchField()->isVisible(), desktop);
        QCOMPARE(page->appBar()->refreshButton()->isVisible(), desktop);
        // The avatar opens the profile.
        auto* tap = page->appBar()->avatar()->tapArea();
        // The centre is in the tap area's own coordinates, which is what mouseClick expects.
        QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::profile));
    }

    // A store with nothing that expires and no request today: no banner and
    // no height for them, 0 in the ring with no section, 0 for each level.
    void quietStoreShowsNoBannersAndAnEmptyRing() {
        QVERIFY(fixture_->enter("owner", "s3"));
        HomePageState* page = openHome();
        QVERIFY(page && !page->failed());
        QVERIFY(shownBanners(page).isEmpty());
        // The whole section around the grid must be hidden, not only its banners: a hidden widget
        // takes no room in a Qt layout, while an empty visible one could leave a gap.
        QVERIFY(!page->bannerGrid()->parentWidget()->isVisible());
        RequestStatusCard* card = page->statusCard();
        QCOMPARE(card->pie()->figure(), QString("0"));
        // No arc at all, rather than arcs of no length.
        QVERIFY(card->pie()->sweeps().isEmpty());
        QCOMPARE(card->legend().size(), 3);
        for (const InventoryStatusData& entry : card->requestsStatus()) {
            // The total is 0 here, so a share worked out as count / total would be 0 / 0; the page
            // must give 0 instead of a NaN.
            QCOMPARE(entry.count, 0);
            QCOMPARE(entry.share, 0.0);
        }
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("0"));
    }

    // The cells' proportions follow r = 1.8 + 1.2 (w - 1296) / 624.
    void gridsFollowTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("banner");
        QTest::addColumn<double>("kpi");
        QTest::addColumn<double>("action");
        QTest::addColumn<QStringList>("actions");
        // At 1500 this is 1.8 + 1.2 * 204 / 624, about 2.19, so banners expect 4.19, cards 2.69
        // and actions 3.69.
        const double r = 1.8 + 1.2 * (1500 - 1296) / 624.0;
        QTest::newRow("desktop 1500") << 1500 << r + 2 << r + 0.5 << r + 1.5
                                      << QStringList{"ScanItem", "NewOrder", "Add Product", "Add Client"};
        // Below the desktop r stays at 1.8: banners 2.5, cards 2.4, actions 2.3.
        QTest::newRow("tablet 1100") << 1100 << 1.5 * 1.8 - 0.2 << 1.8 + 0.6 << 1.8 + 0.5
                                     << QStringList{"ScanItem", "NewOrder", "Add Product"};
        // On a phone only the banner still depends on r, with 5.4 - 3 = 2.4.
        QTest::newRow("mobile 400") << 400 << 3 * 1.8 - 3 << 1.0 << 0.95
                                    << QStringList{"ScanItem", "NewOrder", "Add Product"};
    }
    void gridsFollowTheWindow() {
        QFETCH(int, width);
        QFETCH(double, banner);
        QFETCH(double, kpi);
        QFETCH(double, action);
        QFETCH(QStringList, actions);
        HomePageState* page = openHome(width);
        QVERIFY(page);
        QCOMPARE(page->bannerGrid()->ratio(), banner);
        QCOMPARE(page->kpiGrid()->ratio(), kpi);
        QCOMPARE(page->quickActions()->grid()->ratio(), action);
        QCOMPARE(shownActions(page), actions);
        // The actions stand three abreast below 672 and two abreast from there on, desktop
        // included; the cards go from two to four above 1296.
        QCOMPARE(page->quickActions()->grid()->columns(), width < 672 ? 3 : 2);
        QCOMPARE(page->kpiGrid()->columns(), width > 1296 ? 4 : 2);
        // The cells as laid out, within a pixel's rounding.
        QTRY_VERIFY(std::abs(proportions(page->banners()[1]) - banner) < 0.05);
        // Heights are whole pixels, so the ratio can only come close: 300 wide at 2.69 is 111 or
        // 112 high, which gives 2.70 or 2.68.
        QVERIFY(std::abs(proportions(page->kpiCards()[0]) - kpi) < 0.05);
        for (QuickActionButton* button : page->quickActions()->shownButtons())
            QVERIFY2(std::abs(proportions(button) - action) < 0.05, qPrintable(button->labelKey()));
        // On a phone the actions and the card stand one above the other.
        const QRect actionsBox = page->quickActions()->geometry().translated(
            page->quickActions()->parentWidget()->mapTo(page, QPoint()));
        // Each geometry is relative to its own parent, so both boxes are moved into the page's
        // coordinates before they are compared.
        const QRect cardBox = page->statusCard()->geometry().translated(
            page->statusCard()->parentWidget()->mapTo(page, QPoint()));
        // Checks both directions: from 672 on, the card must not start below the actions.
        QCOMPARE(cardBox.top() >= actionsBox.bottom(), width < 672);
    }

    // Refresh, by the button or by pulling the page down, takes today and
    // yesterday again.
    void refreshTakesTodayAgain() {
        HomePageState* page = openHome();
        QVERIFY(page);
        // Waits out the entrance first, so its own progress cannot disturb the build count taken
        // next.
        QTRY_VERIFY(page->entrances()[1]->progress() == 1.0);
        // Left alone within the day, the page builds no more.
        const int builds = page->buildCount();
        // Eight hours later but still 15 June, so nothing should follow from it.
        now = DateTime::local(2025, 6, 15, 20);
        QTest::qWait(300);
        QCOMPARE(page->buildCount(), builds);
        QCOMPARE(page->range()->start, kToday);

        // The next day, on which no request was made: today's count must fall to 0.
        now = DateTime::local(2025, 6, 16, 8);
        // The button turns into the moving logo with the build that follows the press.
        QList<bool> busy;
        // Records the button's state at each build. The lambda writes to a local list by
        // reference, so the connection is cut further down, before the list goes.
        const auto watch =
            connect(page, &PageState::built, this, [&] { busy << page->appBar()->refreshButton()->busy(); });
        QTest::mouseClick(page->appBar()->refreshButton(), Qt::LeftButton);
        // The range moves during the click itself, while the figures are still being fetched.
        QCOMPARE(page->range()->start, DateTime::local(2025, 6, 16));
        QVERIFY(page->waiting());
        QTRY_VERIFY(!busy.isEmpty());
        QVERIFY(busy.first());
        QTRY_VERIFY_WITH_TIMEOUT(figuresShown(page), 15000);
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("0"));
        QTRY_VERIFY(!page->appBar()->refreshButton()->busy());
        disconnect(watch);
        // Yesterday is now the 15th, with its three requests.
        QCOMPARE(page->statistics().previousRecord()->totalOrders(), 3);

        // Back to the 15th, so a refresh by pulling shows in the range start.
        now = kNow;
        QScrollArea* scroll = page->findChild<QScrollArea*>();
        QWidget* viewport = scroll->viewport();
        const QPointF at(viewport->width() / 2.0, 40);
        // Three turns of 240 make six wheel notches upwards over a page already at its top, which
        // pull it down past the threshold.
        for (int step = 0; step < 3; ++step) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent, not posted: the event is handled before the call returns, so the pull can be
            // read straight after the loop.
            QApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(page->pullToRefresh()->pull() >= PullToRefresh::kThreshold);
        QVERIFY(page->pullToRefresh()->ring()->isVisible());
        // No further input is given: the refresh starts by itself once the wheel rests, and the
        // pull falls back to 0.
        QTRY_COMPARE(page->range()->start, kToday);
        QCOMPARE(page->pullToRefresh()->pull(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(figuresShown(page), 15000);
        QCOMPARE(cardOf(page, KpiCard::Figure::totalOrders)->valueText(), QString("3"));
    }

    // Figures that cannot be read give an error, never zeros; the quick
    // actions stay, under the error.
    void failingFiguresShowTheError() {
        // Answers with status 500 on a local port for as long as this test runs.
        FixedReplyServer failing(500, R"({"error": "down"})");
        // The middleware is a shared instance, so its address is kept here and put back for the
        // tests that follow.
        const QString working = CloudFunctionsMiddleware::instance().baseUrl();
        CloudFunctionsMiddleware::instance().setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1").arg(failing.port()));
        // Plain show, because openHome waits for figures that never arrive here.
        show("/", 1440);
        HomePageState* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = window_->findChild<HomePageState*>()) && page->failed(), 15000);
        CloudFunctionsMiddleware::instance().setBaseUrl(working);
        QTRY_VERIFY(page->errorView()->isVisible());
        QVERIFY(!page->shimmer()->isVisible());
        // The parent is checked so that the section as a whole is known to be gone.
        QVERIFY(!page->kpiGrid()->parentWidget()->isVisible());
        QVERIFY(!page->statusCard()->isVisible());
        QVERIFY(!page->activityTable()->isVisible());
        QVERIFY(!page->bannerGrid()->parentWidget()->isVisible());
        QVERIFY(page->quickActions()->isVisible());
        // Both tops are mapped into the page, as the two widgets may have different parents.
        QVERIFY(page->errorView()->mapTo(page, QPoint(0, 0)).y() <
                page->quickActions()->mapTo(page, QPoint(0, 0)).y());
    }

    // Where each quick action leads: on the desktop the scan opens a new
    // request, elsewhere the scanner.
    void quickActionsOpenTheirPages_data() {
        // Scan and new order are tried at both widths because their target depends on it. "Add
        // Client" is offered only on the desktop, hence the width of its row.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("action");
        QTest::addColumn<PageName>("opened");
        QTest::newRow("scan, desktop") << 1440 << "ScanItem" << PageName(PageName::editRequest);
        QTest::newRow("new order, desktop") << 1440 << "NewOrder" << PageName(PageName::editRequest);
        QTest::newRow("scan, phone") << 400 << "ScanItem" << PageName(PageName::barcodeScanner);
        QTest::newRow("new order, phone") << 400 << "NewOrder" << PageName(PageName::barcodeScanner);
        QTest::newRow("product") << 1440 << "Add Product" << PageName(PageName::editProduct);
        QTest::newRow("client") << 1440 << "Add Client" << PageName(PageName::editClient);
    }
    void quickActionsOpenTheirPages() {
        QFETCH(int, width);
        QFETCH(QString, action);
        QFETCH(PageName, opened);
        HomePageState* page = openHome(width);
        QVERIFY(page);
        QuickActionButton* button = nullptr;
        // A button that is hidden at this width is not found, and the check below then fails
        // before any click.
        for (QuickActionButton* shown : page->quickActions()->shownButtons())
            if (shown->labelKey() == action) button = shown;
        QVERIFY(button);
        // The click waits until the first entrance has run to its end.
        QTRY_VERIFY(page->entrances()[0]->progress() == 1.0);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(opened));
    }
};

// Supplies main with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(HomePageTest)
#include "tst_home_page.moc"
