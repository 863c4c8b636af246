#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "pages/home/home_page.h"
#include "pages/home/storage/product_search_field.h"
#include "pages/home/storage/storage_page.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/open_container_page_route_args.h"
#include "routing/routing_service.h"
#include "routing/stateful_navigation_shell.h"
#include "shared/home/home_builder.h"
#include "shared/home/home_tab.h"
#include "shared/home/home_tab_bar.h"
#include "shared/home/scan_button.h"
#include "widgets/theme_service.h"

using namespace testing;

namespace {

QStringList keyNames(const QList<PageName>& pages) {
    QStringList names;
    for (PageName page : pages) names << page.keyName();
    return names;
}

int centreX(const QWidget* widget, const QWidget* in) {
    return widget->mapTo(in, QPoint(widget->width() / 2, 0)).x();
}

}  // namespace

// The home shell around the app's router on a temporary back end, put
// around the main shell as the app's chrome builder puts it.
class HomeBuilderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;
    QPointer<HomeBuilder> home;

    // The app's router at the location in a window of the width, the home
    // shell around the pages that have it; waits for the shell's first frame.
    bool open(const QString& location, int width) {
        window = showAppRouter(window, location, width);
        for (const std::shared_ptr<RouteBase>& node : RoutingService::router()->tree().routes())
            if (auto* main = dynamic_cast<StatefulShellRoute*>(node.get())) main->builder = chrome(this);
        return QTest::qWaitFor([this] { return home && home->firstFrameCompleter.isCompleted(); }, 10000);
    }

    static StatefulShellRoute::Builder chrome(HomeBuilderTest* test) {
        return [test](const MyBuildContext& context, const RouterState& state,
                      StatefulNavigationShell* shell) -> QWidget* {
            RoutingService::globalShellRouteBuilder(context, state, shell);
            const std::optional<PageName> top = RoutingService::currentPage();
            const bool storeIsNew = top == PageName::store && state.hasQueryItem(QStringLiteral("new"));
            const ShellChrome wanted = RoutingService::shellChrome(top, RoutingService::currentPage(-2),
                                                                   storeIsNew, context.desktop(), false);
            if (!wanted.home) return shell;
            if (test->home) {
                test->home->setRouterState(state);
                return test->home;
            }
            test->home = new HomeBuilder(state, shell);
            return test->home;
        };
    }

    static QString location() {
        return RoutingService::router()->currentLocation().toString(QUrl::FullyEncoded);
    }

    // Waits until the location is shown and the home shell has been built for it.
    bool shownAndBuilt(const QString& wanted) {
        const int before = home ? home->buildCount() : 0;
        return QTest::qWaitFor([&] { return location() == wanted && home && home->buildCount() > before; },
                               10000);
    }

    void tapTab(const QString& keyName) {
        HomeTabBar* bar = home->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tab(i)->page().keyName() == keyName)
                return QTest::mouseClick(bar->tab(i), Qt::LeftButton);
        QFAIL(qPrintable("no tab " + keyName));
    }

    static int pagesOnTop(PageName page) {
        int count = 0;
        for (const RouteMatch& match : RoutingService::currentConfig())
            count += PageName::fromString(match.path()) == page && match.isPageRoute() ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase() { fixture = std::make_unique<RoutingFixture>(); }
    void cleanupTestCase() {
        window.reset();
        RoutingService::reset();
        fixture.reset();
    }
    void cleanup() {
        window.reset();
        RoutingService::reset();
    }

    void theTabsFollowTheRole_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("tabs");
        const QStringList all{"Home", "Store", "Inventory", "Orders"};
        QTest::newRow("owner") << "owner"
                               << "s1" << all;
        QTest::newRow("manager") << "manager"
                                 << "s1" << all;
        QTest::newRow("employee") << "employee"
                                  << "s1" << all;
        QTest::newRow("carrier") << "carrier"
                                 << "s1" << QStringList{"Home", "Orders"};
        QTest::newRow("client") << "client"
                                << "s1" << QStringList{"Home", "Orders"};
        QTest::newRow("no store") << "carrier"
                                  << "" << all;
        QTest::newRow("nobody signed in") << ""
                                          << "" << all;
    }
    void theTabsFollowTheRole() {
        QFETCH(QString, who);
        QFETCH(QString, store);
        QFETCH(QStringList, tabs);
        QVERIFY(fixture->enter(who, store));
        QCOMPARE(keyNames(HomeBuilder::pages()), tabs);
    }

    void theBranchesComeFromTheRouteTree() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", 900));
        std::vector<std::optional<PageName>> expected{
            PageName::home,    PageName::store, PageName::storage,   PageName::orders,
            PageName::clients, PageName::roles, PageName::statistics};
        QVERIFY(HomeBuilder::branchPages() == expected);
    }

    void aCarrierSwitchesToTheOrdersBranch() {
        QVERIFY(fixture->enter("carrier", "s1"));
        QVERIFY(open("/", 900));
        HomeTabBar* bar = home->tabBar();
        QTRY_COMPARE(keyNames(bar->pages()), (QStringList{"Home", "Orders"}));
        QCOMPARE(bar->selectedIndex(), 0);
        // One tab on each side of the docked button.
        const int button = centreX(home->scanButton(), home);
        QVERIFY(centreX(bar->tab(0), home) < button);
        QVERIFY(centreX(bar->tab(1), home) > button);

        QTest::mouseClick(bar->tab(1), Qt::LeftButton);
        QVERIFY(shownAndBuilt("/orders"));
        QCOMPARE(home->shell()->currentIndex(), 3);
        QCOMPARE(bar->selectedIndex(), 1);
        QTRY_COMPARE(bar->tab(1)->selection(), 1.0);

        // Still the orders tab on a request under the list (with the home
        // shell around it on the desktop only).
        window->resize(1400, 900);
        RoutingService::router()->go("/orders/o1");
        QVERIFY(shownAndBuilt("/orders/o1"));
        QCOMPARE(RoutingService::currentPage(), PageName::order);
        QCOMPARE(bar->selectedIndex(), 1);
    }

    void aTabReturnsToItsRootOrToWhereItWas() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/orders?client=c1", 900));
        // Another tab, and back: the orders branch is where it was left.
        tapTab("Home");
        QVERIFY(shownAndBuilt("/"));
        QCOMPARE(home->shell()->currentIndex(), 0);
        tapTab("Orders");
        QVERIFY(shownAndBuilt("/orders?client=c1"));
        // The tab of the branch shown: back to its root page.
        tapTab("Orders");
        QVERIFY(shownAndBuilt("/orders"));
        QCOMPARE(home->shell()->currentIndex(), 3);
        // A branch never shown before opens at its root page.
        tapTab("Inventory");
        QVERIFY(shownAndBuilt("/storage"));
        QCOMPARE(home->shell()->currentIndex(), 2);
    }

    void onTheDesktopTheButtonOpensANewRequest() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", 1400));
        ScanButton* button = home->scanButton();
        QVERIFY(!home->tabBar()->isVisible());
        QCOMPARE(button->size(), QSize(60, 60));
        QCOMPARE(button->facePage(), PageName::editRequest);
        QCOMPARE(HomeBuilder::floatKey(), button);
        // Floating at the bottom start corner, on either side.
        const QRect corner = button->geometry();
        QCOMPARE(corner.left(), 16);
        QCOMPARE(corner.bottom(), home->height() - 17);
        window->setLayoutDirection(Qt::RightToLeft);
        QTRY_COMPARE(button->geometry().right(), home->width() - 17);
        window->setLayoutDirection(Qt::LeftToRight);

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(RoutingService::currentPage(), PageName::editRequest);
        // Through the request board's entry point: a new location each time, dated.
        const QUrl opened(location());
        QCOMPARE(opened.path(), "/orders/new/new");
        QVERIFY(QUrlQuery(opened).hasQueryItem("date"));
        // Pressed again over the editor: nothing opens, the action ends at once.
        const size_t shown = RoutingService::currentConfig().size();
        awaitTask(HomeBuilder::scanne(button), std::chrono::seconds(2));
        QCOMPARE(RoutingService::currentConfig().size(), shown);
        QCOMPARE(pagesOnTop(PageName::editRequest), 1);
    }

    // The floating button stands over the pages' bottom start corner, with
    // no strip of its own (the pages keep room for it); a dialog
    // opened over the pages takes it under its barrier, and gives it back.
    void onTheDesktopTheButtonFloatsOverThePagesAndGivesWayToADialog() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", 1400));
        ScanButton* button = home->scanButton();
        QWidget* pages = home->shell();
        QTRY_COMPARE(pages->geometry().bottom(), home->height() - 1);
        QVERIFY(pages->geometry().contains(button->geometry()));
        QCOMPARE(button->geometry().bottom(), home->height() - 17);

        auto* barrier =
            new ModalBarrier(QColor(0, 0, 0, 128), true, QStringLiteral("/certPdfPreview"), pages);
        barrier->setGeometry(pages->rect());
        barrier->show();
        QTRY_VERIFY(!button->isVisible());
        QCOMPARE(pages->geometry().bottom(), home->height() - 1);

        delete barrier;
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(pages->geometry().bottom(), home->height() - 1);
    }

    // A page of the shell keeps the scan button's room at its foot: where
    // the docked button rises over the tab bar, or on the desktop the whole
    // floating button. The room holds the part of the button over the page.
    void thePagesKeepTheButtonsRoom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("room");
        QTest::newRow("narrow, docked over the bar") << 900 << ScanButton::kDockedSize / 2;
        QTest::newRow("desktop, floating") << 1400 << ScanButton::kFloatingRoom;
    }
    void thePagesKeepTheButtonsRoom() {
        QFETCH(int, width);
        QFETCH(int, room);
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", width));
        HomePageState* page = nullptr;
        QTRY_VERIFY((page = home->findChild<HomePageState*>()) && page->isVisible());
        QCOMPARE(HomeBuilder::dockedInset(page), room);
        QTRY_COMPARE(page->layout()->contentsMargins().bottom(), room);
        const int pageBottom = page->mapTo(home, QPoint(0, page->height())).y();
        const QRect button = home->scanButton()->geometry();
        QVERIFY2(button.top() < pageBottom && button.top() >= pageBottom - room,
                 qPrintable(QString("the button's top at %1, the page's foot from %2 to %3")
                                .arg(button.top())
                                .arg(pageBottom - room)
                                .arg(pageBottom)));
    }

    // The room is the window's to decide, even before the shell has built
    // for it; floating, the button asks it only of a page it stands over,
    // at the start corner, not of one beside it (a detail half).
    void theRoomIsKeptUnderTheButtonOnly_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("atTheStart");
        QTest::addColumn<bool>("wholeWidth");
        QTest::addColumn<int>("room");
        const int docked = ScanButton::kDockedSize / 2;
        const int floating = ScanButton::kFloatingRoom;
        QTest::newRow("narrow") << 900 << Qt::LeftToRight << true << true << docked;
        QTest::newRow("desktop, a whole page") << 1400 << Qt::LeftToRight << true << true << floating;
        QTest::newRow("desktop, the start half") << 1400 << Qt::LeftToRight << true << false << floating;
        QTest::newRow("desktop, the end half") << 1400 << Qt::LeftToRight << false << false << 0;
        QTest::newRow("right to left, the start half")
            << 1400 << Qt::RightToLeft << true << false << floating;
        QTest::newRow("right to left, the end half") << 1400 << Qt::RightToLeft << false << false << 0;
    }
    void theRoomIsKeptUnderTheButtonOnly() {
        QFETCH(int, width);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, atTheStart);
        QFETCH(bool, wholeWidth);
        QFETCH(int, room);
        HomeBuilder frame(RouterState(), nullptr);
        frame.setLayoutDirection(direction);
        frame.resize(width, 800);
        auto* page = new QWidget(&frame);
        const int half = width / 2;
        const bool onTheLeft = atTheStart == (direction == Qt::LeftToRight);
        page->setGeometry(wholeWidth ? 0 : onTheLeft ? 0 : half, 0, wholeWidth ? width : half, 800);
        QCOMPARE(frame.buildCount(), 0);
        QCOMPARE(HomeBuilder::dockedInset(page), room);
        QWidget outside;
        QCOMPARE(HomeBuilder::dockedInset(&outside), 0);
    }

    // The home bar's search opens the products page searching what was typed.
    void theHomeBarSearchesTheInventory() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", 1400));
        QLineEdit* search = nullptr;
        QTRY_VERIFY((search = window->findChild<QLineEdit*>(QStringLiteral("homeSearch"))) &&
                    search->isVisible());
        QTest::keyClicks(search, " Powder 6 kg ");
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(RoutingService::currentPage(), PageName::storage);
        StoragePageState* storage = nullptr;
        QTRY_VERIFY((storage = window->findChild<StoragePageState*>()) && storage->isVisible());
        QTRY_COMPARE(storage->searchField()->settledText(), QString("Powder 6 kg"));
        QCOMPARE(storage->searchField()->lineEdit()->text(), QString("Powder 6 kg"));
    }

    void offTheDesktopTheButtonOpensTheScanner() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", 900));
        ScanButton* button = home->scanButton();
        HomeTabBar* bar = home->tabBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(button->size(), QSize(70, 70));
        QCOMPARE(button->facePage(), PageName::barcodeScanner);
        // Docked: centred on the bar's top edge.
        QCOMPARE(button->y() + button->height() / 2, bar->geometry().top());
        QCOMPARE(centreX(button, home), home->width() / 2);

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(RoutingService::currentPage(), PageName::barcodeScanner);
        const auto args =
            OpenContainerPageRouteArgs::fromVariant(RoutingService::currentRoute()->state.extra);
        QVERIFY(args);
        QCOMPARE(args->overrideKey().data(), button);
        QCOMPARE(args->closedColor(), ThemeService::baseTheme().colors.primary);
        QCOMPARE(args->closedElevation(), 6.0);
        QCOMPARE(args->closedShape(), CornerRadii::all(50));
        QCOMPARE(args->transitionDuration(), std::chrono::milliseconds(500));

        // Pressed again, or asked for the page on top: nothing opens.
        awaitTask(HomeBuilder::scanne(button), std::chrono::seconds(2));
        awaitTask(HomeBuilder::scanne(button, true, nullptr, PageName::barcodeScanner),
                  std::chrono::seconds(2));
        QCOMPARE(pagesOnTop(PageName::barcodeScanner), 1);

        RoutingService::router()->pop();
        QTRY_COMPARE(RoutingService::currentPage(), PageName::home);
    }

    void aLinkOpensTheScannerOnce() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/?openContainer=true&route=Barcode%20Scanner", 900));
        QTRY_COMPARE(RoutingService::currentPage(), PageName::barcodeScanner);
        const auto args =
            OpenContainerPageRouteArgs::fromVariant(RoutingService::currentRoute()->state.extra);
        QVERIFY(args);
        QCOMPARE(args->overrideKey().data(), home->scanButton());
        // The builds that follow the push start nothing more.
        const int builds = home->buildCount();
        QTRY_VERIFY(home->buildCount() > builds);
        QCOMPARE(pagesOnTop(PageName::barcodeScanner), 1);

        const QPointer<HomeBuilder> first = home;
        RoutingService::router()->pop();
        QTRY_COMPARE(RoutingService::currentPage(), PageName::home);
        QVERIFY(shownAndBuilt("/?openContainer=true&route=Barcode%20Scanner"));
        QCOMPARE(home, first);
        QCOMPARE(pagesOnTop(PageName::barcodeScanner), 0);
    }

    void aLinkOpensNoOtherPage_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("a tab page") << "Home";
        QTest::newRow("a page outside the shell") << "Settings";
        QTest::newRow("no page") << "Nowhere";
    }
    void aLinkOpensNoOtherPage() {
        QFETCH(QString, route);
        QVERIFY(fixture->enter("owner", "s1"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("ignoring the link's route \"" + route + "\""));
        QVERIFY(open("/?openContainer=true&route=" + route, 900));
        QCOMPARE(RoutingService::currentPage(), PageName::home);
    }

    void deletingTheHomeShellLeavesTheRoutersShell() {
        QVERIFY(fixture->enter("owner", "s1"));
        QVERIFY(open("/", 900));
        const QPointer<StatefulNavigationShell> shell = home->shell();
        QVERIFY(shell);
        delete home;
        QVERIFY(shell);
        QVERIFY(shell->parentWidget());
        // The router shows it again, in a new home shell.
        RoutingService::router()->go("/orders");
        QTRY_VERIFY(home && home->shell() == shell && shell->isVisible());
        QTRY_COMPARE(shell->currentIndex(), 3);
    }
};

QTEST_MAIN(HomeBuilderTest)
#include "tst_home_builder.moc"
