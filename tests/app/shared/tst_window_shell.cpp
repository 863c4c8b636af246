#include <QVBoxLayout>
#include <QtTest>

#include "../routing/routing_fixture.h"
#include "engine/async/detach.h"
#include "engine/plugins/tray_plugin.h"
#include "extensions/my_string.h"
#include "my_app.h"
#include "plugins/window_manager/window_manager_plugin_impl.h"
#include "routing/routing_service.h"
#include "services/resp.h"
#include "shared/drawer/drawer_status.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/window/app_overlay.h"
#include "shared/window/splash_overlay.h"
#include "shared/window/splash_screen_service.h"
#include "shared/window/title_bar.h"
#include "shared/window/title_bar_service.h"
#include "shared/window/window_button.h"
#include "shared/window/window_service.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"
#include "utils/platform_plugins.h"

namespace {

// The desktop's tray as the program sees it: whether one runs, and what the
// program asked of it.
class DesktopTray : public engine::TrayPlugin {
public:
    bool available = true;
    QString iconPath;
    std::function<void(Event)> handler;
    int menuOpened = 0;

    bool isAvailable() const override { return available; }
    void init(const QString& icon, const QString& title, const QString& toolTip) override {
        iconPath = icon;
        title_ = title;
        toolTip_ = toolTip;
    }
    QString title() const override { return title_; }
    QString toolTip() const override { return toolTip_; }
    void setMenu(std::vector<engine::TrayMenuItem> items) override { menu_ = std::move(items); }
    std::vector<engine::TrayMenuItem> menu() const override { return menu_; }
    void popUpMenu() override { ++menuOpened; }
    void setEventHandler(std::function<void(Event)> h) override { handler = std::move(h); }
    void showMessage(const QString&, const QString&) override {}

    const engine::TrayMenuItem* item(const QString& label) const {
        for (const auto& entry : menu_)
            if (entry.label == label) return &entry;
        return nullptr;
    }

private:
    QString title_, toolTip_;
    std::vector<engine::TrayMenuItem> menu_;
};

QStringList menuLabels(const DesktopTray& tray) {
    QStringList labels;
    for (const auto& item : tray.menu()) labels << (item.separator ? QStringLiteral("-") : item.label);
    return labels;
}

}  // namespace

// The main window from the start window to the working window, the splash,
// the title bar and the tray, on a real window driven through the window
// manager plugin.
class WindowShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    QWidget* view_ = nullptr;
    std::unique_ptr<plugins::WindowManagerPluginImpl> windowManager_;
    DesktopTray tray_;

    void installWindow() {
        window_ = std::make_unique<QWidget>();
        view_ = new QWidget(window_.get());
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        windowManager_ = std::make_unique<plugins::WindowManagerPluginImpl>(view_);
        PlatformPlugins::install({PlatformPlugins::deepLinks(), PlatformPlugins::backendCore(),
                                  PlatformPlugins::cloudDatabase(), PlatformPlugins::connectivity(),
                                  PlatformPlugins::signIn(), windowManager_.get(),
                                  PlatformPlugins::fileStorage(), PlatformPlugins::fileSelector(), &tray_});
    }

    // The start window, then the working window, as the start-up leaves them.
    void growWindow() {
        testing::awaitTask(WindowService::init());
        testing::awaitTask(WindowService::afterMath());
    }

private slots:
    void init() {
        fixture_ = std::make_unique<testing::RoutingFixture>();
        tray_ = DesktopTray();
        installWindow();
    }

    void cleanup() {
        RoutingService::reset();
        window_.reset();
        windowManager_.reset();
        fixture_.reset();
    }

    void startWindowGrowsIntoTheWorkingWindow() {
        testing::awaitTask(WindowService::init());
        QCOMPARE(windowManager_->size(), QSize(250, 400));
        QVERIFY(windowManager_->isTitleBarHidden());
        QVERIFY(windowManager_->isAlwaysOnTop());
        QVERIFY(!windowManager_->isResizable());
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->minimumSize(), window_->maximumSize());

        testing::awaitTask(WindowService::afterMath());
        QVERIFY(windowManager_->isMaximized());
        QVERIFY(!windowManager_->isAlwaysOnTop());
        QVERIFY(windowManager_->isResizable());
        QCOMPARE(window_->minimumSize(), QSize(1306, 600));
        QCOMPARE(window_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(window_->windowTitle(), MyString::tr("title"));
        // The tray icon with its menu.
        QVERIFY(QFileInfo::exists(tray_.iconPath));
        QCOMPARE(tray_.title(), MyString::tr("title"));
        QCOMPARE(menuLabels(tray_), QStringList({"Tavok Quilm", "-", "Show", "Hide", "-", "Exit"}));
    }

    void trayMenuFollowsTheLanguage() {
        testing::LanguageSwitch language;
        language.use("ar");
        QTRY_COMPARE(MyString::tr("Show"), QStringLiteral("إظهار"));
        growWindow();
        QCOMPARE(menuLabels(tray_), QStringList({MyString::tr("title"), "-", "إظهار", "إخفاء", "-", "خروج"}));
        language.use("fr");
        QTRY_COMPARE(MyString::tr("Show"), QStringLiteral("Afficher"));
        TitleBarService::updateTray();
        QCOMPARE(menuLabels(tray_),
                 QStringList({MyString::tr("title"), "-", "Afficher", "Masquer", "-", "Quitter"}));
        language.use("en");
        QTRY_COMPARE(MyString::tr("Show"), QStringLiteral("Show"));
    }

    void trayAndCloseButtonKeepTheProgramReachable_data() {
        QTest::addColumn<bool>("trayRuns");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }

    void trayAndCloseButtonKeepTheProgramReachable() {
        QFETCH(bool, trayRuns);
        tray_.available = trayRuns;
        growWindow();
        TitleBar bar;
        bar.closeButton()->click();
        // Without a tray the window could never come back from hiding.
        QCOMPARE(window_->isVisible(), !trayRuns);
        QCOMPARE(window_->isMinimized(), !trayRuns);

        tray_.item("Show")->onClicked();
        QVERIFY(window_->isVisible());
        tray_.item("Hide")->onClicked();
        QVERIFY(!window_->isVisible());
        tray_.handler(engine::TrayPlugin::Event::leftDoubleClick);
        QVERIFY(window_->isVisible());
        tray_.handler(engine::TrayPlugin::Event::rightClick);
        QCOMPARE(tray_.menuOpened, 1);
        tray_.handler(engine::TrayPlugin::Event::other);
        QCOMPARE(tray_.menuOpened, 1);
        QVERIFY(!tray_.item("Tavok Quilm")->onClicked);

        QPointer<QWidget> closed(view_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        tray_.item("Exit")->onClicked();
        QTRY_VERIFY(!closed);
        window_.release();
    }

    void maximiseButtonTogglesAndRemembers() {
        growWindow();
        auto* bar = new TitleBar(view_);
        bar->show();
        QCOMPARE(bar->maximizeButton()->glyph(), WindowButton::Glyph::restore);
        bar->maximizeButton()->click();
        QCOMPARE(TitleBarService::rememberedMaximized(), std::optional<bool>(true));
        QVERIFY(!window_->isMaximized());
        QTRY_COMPARE(bar->maximizeButton()->glyph(), WindowButton::Glyph::maximize);
        // A double click on the drag area does the same.
        auto* dragArea = bar->findChild<TitleBarDragArea*>();
        QTest::mouseDClick(dragArea, Qt::LeftButton);
        QVERIFY(window_->isMaximized());
        QCOMPARE(TitleBarService::rememberedMaximized(), std::optional<bool>(false));
        bar->minimizeButton()->click();
        QVERIFY(window_->isMinimized());
    }

    void titleBarLiesFromSeventyPixelsAfterTheStart_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("left");
        QTest::newRow("left to right") << Qt::LeftToRight << 70;
        QTest::newRow("right to left") << Qt::RightToLeft << 0;
    }

    void titleBarLiesFromSeventyPixelsAfterTheStart() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, left);
        QWidget host;
        host.setLayoutDirection(direction);
        host.resize(1400, 800);
        auto* overlay = new AppOverlay(&host);
        host.show();
        QWidget* bar = TitleBarService::showTitleBar(overlay);
        QCOMPARE(bar->geometry(), QRect(left, 0, 1330, 35));
        // The window's buttons sit at the end edge.
        auto* close = static_cast<TitleBar*>(bar)->closeButton();
        const int closeX = close->mapTo(&host, QPoint(0, 0)).x();
        QVERIFY(direction == Qt::LeftToRight ? closeX > 1300 : closeX < 100);
        // The rest of the overlay lets the pointer through to the page.
        QVERIFY(overlay->mask().contains(QPoint(left + 10, 10)));
        QVERIFY(!overlay->mask().contains(QPoint(700, 400)));
    }

    // Toasts keep inside the window and clear of its own title bar, also
    // when the bar comes after them, in either direction.
    void toastsKeepClearOfTheTitleBar_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void toastsKeepClearOfTheTitleBar() {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget host;
        host.setLayoutDirection(direction);
        host.resize(1400, 800);
        auto* overlay = new AppOverlay(&host);
        auto* toasts = new ToastHost(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        ToastOptions staying;
        staying.autoCloseDuration.reset();
        CustomBanner::show(toasts, QStringLiteral("You have to enable location service"),
                           ToastificationType::warning, staying);
        QTRY_COMPARE(toasts->cards().size(), 1);
        ToastCard* card = toasts->cards().first();

        QWidget* bar = TitleBarService::showTitleBar(overlay);
        QTRY_VERIFY(card->mapTo(&host, QPoint(0, 0)).y() >= bar->geometry().bottom() + ToastHost::kMargin);
        // Once it has come in, the whole card lies inside the window.
        QTRY_VERIFY(host.rect().contains(QRect(card->mapTo(&host, QPoint(0, 0)), card->size())));
        CustomBanner::dismissAll();
    }

    void titleShowsWhileTheDrawerIsCollapsed() {
        drawerStatusStore().add(true);
        TitleBar bar;
        QTRY_COMPARE(bar.titleOpacity(), 0.0);
        drawerStatusStore().add(false);
        QTRY_COMPARE(bar.titleOpacity(), 1.0);
        drawerStatusStore().add(true);
        QTRY_COMPARE(bar.titleOpacity(), 0.0);
    }

    void splashGrowsTheWindowAndLeavesTheTitleBar() {
        testing::awaitTask(WindowService::init());
        auto* host = new QWidget(view_);
        host->resize(view_->size());
        host->show();
        auto* overlay = new AppOverlay(host);
        auto* context = new QWidget(host);

        engine::detach(SplashScreenService::init(context));
        auto* splash = overlay->findChild<SplashOverlay*>();
        QVERIFY(splash);
        // The splash follows the theme while it shows.
        const QColor before = splash->background();
        Resp::isDark().add(!Resp::dark());
        QTRY_VERIFY(splash->background() != before);
        QCOMPARE(splash->background(), ThemeService::baseTheme().colors.background);

        QTRY_VERIFY_WITH_TIMEOUT(windowManager_->isMaximized(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(overlay->findChild<TitleBar*>(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->findChild<SplashOverlay*>(), 3000);
        QCOMPARE(window_->minimumSize(), QSize(1306, 600));
    }

    void splashWithoutAnOverlayLeavesTheStartWindow() {
        testing::awaitTask(WindowService::init());
        QWidget lonely;
        testing::awaitTask(SplashScreenService::init(&lonely));
        QCOMPARE(windowManager_->size(), QSize(250, 400));
        QVERIFY(!windowManager_->isMaximized());
    }

    // The first page grows the window: the sign-in page does it itself, any
    // other first page (a restored session) through the app.
    void firstPageGrowsTheWindow_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("page");
        QTest::newRow("visitor") << QString() << QStringLiteral("/signIn");
        QTest::newRow("restored session") << QStringLiteral("owner") << QStringLiteral("/");
    }

    void firstPageGrowsTheWindow() {
        QFETCH(QString, who);
        QFETCH(QString, page);
        QVERIFY(fixture_->enter(who, who.isEmpty() ? QString() : QStringLiteral("s1")));
        testing::awaitTask(WindowService::init());
        MyAppState* app = MyApp::run(view_, QStringLiteral("/"));
        QCOMPARE(MyApp::appKey(), app);
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), page);
        QTRY_VERIFY_WITH_TIMEOUT(windowManager_->isMaximized(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(app->overlay()->findChild<TitleBar*>(), 5000);
        QCOMPARE(app->overlay()->findChildren<TitleBar*>().size(), 1);
    }
};

QTEST_MAIN(WindowShellTest)
#include "tst_window_shell.moc"
