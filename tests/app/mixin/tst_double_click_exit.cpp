#include <QLabel>
#include <QtTest>
#include <memory>

#include <qcoro/qcorotask.h>
#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "mixin/app_state.h"
#include "mixin/page_state.h"
#include "pages/auth/sign_in_page.h"
#include "pages/store/store_page.h"
#include "plugins/window_manager/window_manager_plugin_impl.h"
#include "routing/back_guard.h"
#include "routing/page_name.h"
#include "shared/double_click_exit.h"
#include "shared/drawer/my_drawer.h"
#include "shared/timer_builder.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "utils/platform_plugins.h"

using namespace std::chrono_literals;
using namespace testing;

namespace {

// A page that hears the back requests and keeps its own last time.
class ExitPage : public DoubleClickExit<AppState<PageState>> {
public:
    const std::optional<engine::DateTime>& lastTime() const { return lastBackPressTime; }
};

// Puts the window manager of the window in place while it lives, beside
// the back end's bridges.
struct ClosableWindow {
    plugins::WindowManagerPluginImpl manager;
    PlatformPlugins::Set before;
    explicit ClosableWindow(QWidget* window) : manager(window) {
        before.deepLinks = PlatformPlugins::deepLinks();
        before.backendCore = PlatformPlugins::backendCore();
        before.cloudDatabase = PlatformPlugins::cloudDatabase();
        before.connectivity = PlatformPlugins::connectivity();
        before.signIn = PlatformPlugins::signIn();
        before.windowManager = PlatformPlugins::windowManager();
        before.fileStorage = PlatformPlugins::fileStorage();
        before.fileSelector = PlatformPlugins::fileSelector();
        PlatformPlugins::Set with = before;
        with.windowManager = &manager;
        PlatformPlugins::install(with);
    }
    ~ClosableWindow() { PlatformPlugins::install(before); }
};

// One of the app's pages that hear back requests themselves, by name.
std::unique_ptr<PageState> pageHearingBack(const QString& name) {
    if (name == "drawer") return std::make_unique<MyDrawer>(new QLabel);
    if (name == "sign-in") return std::make_unique<SignInPageState>();
    RouterState state;
    state.uri = QUrl("/store");
    state.fullPath = "/store";
    return std::make_unique<StorePageState>(state);
}

QString countdownText(const ToastCard* card) {
    const auto* timer = qobject_cast<const TimerBuilder*>(card->title());
    return timer ? static_cast<const QLabel*>(timer->content())->text() : QString();
}

}  // namespace

class DoubleClickExitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;
    ToastHost* host = nullptr;
    engine::DateTime now = engine::DateTime::local(2025, 3, 1, 10, 0, 0);

    // A shown window whose toasts are the installed ones, without a router.
    void showBareWindow() {
        RoutingService::reset();
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        host = ToastHost::install(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Lets the countdown go and waits until its id is free again; the
    // dismissal runs to its end so nothing is left waiting when the test ends.
    void closeCountdown() {
        if (const auto open = CustomBanner::buffered(DoubleClickExitBase::toastId))
            QCoro::waitFor(open->dismiss());
        QTRY_VERIFY(!CustomBanner::buffered(DoubleClickExitBase::toastId));
    }

private slots:
    void initTestCase() {
        fixture = std::make_unique<RoutingFixture>();
        // The fixture reads the sources' translations; the icon face is in the built assets.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        DoubleClickExitBase::clock = [this] { return now; };
    }
    void init() { DoubleClickExitBase::globalLastBackPressTime.reset(); }
    void cleanup() {
        closeCountdown();
        window.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() {
        DoubleClickExitBase::clock = &engine::DateTime::now;
        fixture.reset();
    }

    void aSecondBackWithinFourSecondsCloses_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("firstToastGone");
        QTest::addColumn<bool>("closes");
        QTest::newRow("exactly four seconds") << 4000 << false << true;
        QTest::newRow("four seconds and a tenth: the toast again") << 4100 << true << false;
        QTest::newRow("three and a half, the toast already gone") << 3500 << true << true;
    }
    void aSecondBackWithinFourSecondsCloses() {
        QFETCH(int, gapMs);
        QFETCH(bool, firstToastGone);
        QFETCH(bool, closes);
        showBareWindow();
        ClosableWindow closable(window.get());
        const engine::DateTime first = now;

        QVERIFY(DoubleClickExitBase::appDidPopRoute());
        QVERIFY(DoubleClickExitBase::globalLastBackPressTime == first);
        QCOMPARE(host->cards().size(), 1);
        const std::shared_ptr<ToastItem> shown = host->cards().first()->item();
        QCOMPARE(shown->id(), DoubleClickExitBase::toastId);
        QCOMPARE(shown->kind(), ToastificationType::info);
        if (firstToastGone) closeCountdown();

        now = first.add(std::chrono::milliseconds(gapMs));
        QVERIFY(DoubleClickExitBase::appDidPopRoute());
        QCOMPARE(window->isVisible(), !closes);
        QVERIFY(DoubleClickExitBase::globalLastBackPressTime == (closes ? first : now));
        const auto again = CustomBanner::buffered(DoubleClickExitBase::toastId);
        QCOMPARE(again.has_value() && again->shared() != shown, !closes);
    }

    void theCountdownShowsTheSecondsLeft() {
        showBareWindow();
        QVERIFY(DoubleClickExitBase::appDidPopRoute());
        ToastCard* card = host->cards().first();
        QVERIFY(card->look().autoCloseDuration == std::chrono::milliseconds(3s));
        QCOMPARE(countdownText(card), QString("Press Back Again to Exit App 3"));
        QTRY_COMPARE(countdownText(card), QString("Press Back Again to Exit App 2"));
        // A second back request meanwhile keeps the one toast.
        now = now.add(5s);
        QVERIFY(DoubleClickExitBase::appDidPopRoute());
        QCOMPARE(host->cards().size(), 1);
    }

    void aPageWithoutATimeOfItsOwnUsesTheGlobalOne() {
        showBareWindow();
        ClosableWindow closable(window.get());
        ExitPage page;
        page.mount();
        DoubleClickExitBase::globalLastBackPressTime = now;
        now = now.add(2s);
        QVERIFY(AppLifecycle::popRoute());
        QVERIFY(!window->isVisible());
        page.unmount();
    }

    void aPageKeepsItsOwnTime() {
        showBareWindow();
        ClosableWindow closable(window.get());
        ExitPage page;
        page.mount();
        QVERIFY(AppLifecycle::popRoute());
        QVERIFY(page.lastTime() == now);
        QVERIFY(!DoubleClickExitBase::globalLastBackPressTime);
        QCOMPARE(host->cards().size(), 1);
        now = now.add(1s);
        QVERIFY(AppLifecycle::popRoute());
        QVERIFY(!window->isVisible());
        page.unmount();
    }

    // Alone in the program, as nothing around them hears the request first:
    // the first back request shows the countdown and keeps the page's own
    // time, a second within four seconds closes the window.
    void thePagesThatHearBackRequestsAskTwice_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("drawer") << "drawer";
        QTest::newRow("sign-in page") << "sign-in";
        QTest::newRow("store page") << "store";
    }
    void thePagesThatHearBackRequestsAskTwice() {
        QFETCH(QString, page);
        QVERIFY(fixture->enter("owner", "s1"));
        showBareWindow();
        ClosableWindow closable(window.get());
        const std::unique_ptr<PageState> shown = pageHearingBack(page);
        shown->mount();

        QVERIFY(AppLifecycle::popRoute());
        QCOMPARE(host->cards().size(), 1);
        QCOMPARE(countdownText(host->cards().first()), QString("Press Back Again to Exit App 3"));
        QVERIFY(!DoubleClickExitBase::globalLastBackPressTime);
        QVERIFY(window->isVisible());
        now = now.add(3s);
        QVERIFY(AppLifecycle::popRoute());
        QVERIFY(!window->isVisible());
        shown->unmount();
    }

    void topLevelPagesAreGuarded_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("fullPath");
        QTest::addColumn<bool>("guarded");
        QTest::newRow("home") << "/"
                              << "/" << true;
        QTest::newRow("clients: one segment") << "/clients"
                                              << "/clients" << true;
        QTest::newRow("a request: a path parameter") << "/orders/abc"
                                                     << "/orders/:orderId" << true;
        QTest::newRow("two segments, no parameter") << "/settings/profile"
                                                    << "/settings/profile" << false;
        QTest::newRow("settings opts out") << "/settings"
                                           << "/settings" << false;
    }
    // The page table's content carries the guard, keyed as the page; a pop
    // refused there with nothing to go back to shows the countdown under the
    // time all guarded pages share.
    void topLevelPagesAreGuarded() {
        QFETCH(QString, location);
        QFETCH(QString, fullPath);
        QFETCH(bool, guarded);
        RouterState state;
        state.uri = QUrl(location);
        state.fullPath = fullPath;
        state.pageKey = location;
        QCOMPARE(DoubleClickExitBase::guards(state), guarded || fullPath == "/settings");

        showBareWindow();
        const std::optional<PageName> page = PageName::fromString(fullPath);
        QVERIFY(page);
        std::unique_ptr<QWidget> content(page->child(MyBuildContext(window.get()), state));
        const BackGuard* guard = BackGuard::of(content.get());
        QCOMPARE(guard != nullptr, guarded);
        if (!guard) return;
        QCOMPARE(guard->pageKey(), location);
        QVERIFY(guard->popRefused());
        QCOMPARE(host->cards().size(), 1);
        QVERIFY(DoubleClickExitBase::globalLastBackPressTime == now);
    }

    // A guarded page that hears no back requests itself: the router's back
    // action reaches its guard, which asks twice.
    void theRoutersBackActionReachesTheGuard() {
        QVERIFY(fixture->enter("owner", ""));
        window = showAppRouter(window, "/pickStore");
        host = ToastHost::install(window.get());
        ClosableWindow closable(window.get());
        GoRouter& router = *RoutingService::router();
        QTRY_COMPARE(router.currentLocation().toString(), QStringLiteral("/pickStore"));
        QTRY_VERIFY(BackGuard::of(router.topContent()));
        router.back();
        QCOMPARE(router.currentLocation().toString(), QStringLiteral("/pickStore"));
        QCOMPARE(host->cards().size(), 1);
        QVERIFY(DoubleClickExitBase::globalLastBackPressTime == now);
        now = now.add(3s);
        router.back();
        QVERIFY(!window->isVisible());
    }

    // Through the app's router: a page above another goes back, the top-level
    // page asks twice.
    void theRoutersBackActionPopsFirstThenAsksTwice() {
        QVERIFY(fixture->enter("owner", "s1"));
        window = showAppRouter(window, "/orders/abc");
        host = ToastHost::install(window.get());
        ClosableWindow closable(window.get());
        GoRouter& router = *RoutingService::router();
        QTRY_COMPARE(router.currentLocation().toString(), QStringLiteral("/orders/abc"));
        QVERIFY(router.canPop());

        // While the router can go back, the request is the router's.
        QVERIFY(!DoubleClickExitBase::appDidPopRoute());
        QCOMPARE(host->cards().size(), 0);
        QVERIFY(!DoubleClickExitBase::globalLastBackPressTime);
        router.back();
        QTRY_COMPARE(router.currentLocation().toString(), QStringLiteral("/orders"));
        QCOMPARE(host->cards().size(), 0);
        QVERIFY(!DoubleClickExitBase::globalLastBackPressTime);

        // The home shell and the drawer around the page take the request
        // themselves, keeping the time of their own.
        router.back();
        QCOMPARE(router.currentLocation().toString(), QStringLiteral("/orders"));
        QCOMPARE(host->cards().size(), 1);
        now = now.add(1s);
        router.back();
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(DoubleClickExitTest)
#include "tst_double_click_exit.moc"
