#include <xcb/xcb.h>

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "../routing/routing_fixture.h"
#include "host/top_level_window.h"
#include "plugins/window_manager/window_manager_plugin_impl.h"
#include "routing/routing_service.h"
#include "shared/window/title_bar.h"
#include "shared/window/window_button.h"
#include "shared/window/window_service.h"
#include "tests/support/await_task.h"
#include "tests/support/xvfb_display.h"
#include "utils/platform_plugins.h"

namespace {

// A screen just wide enough for the working window: a window that grows from
// the centred start window without being placed runs far off its edge.
constexpr const char* kScreen = "1366x768x24";

// Where the X server itself has the window, asked over a connection of the
// test's own: its place on the root window and its size. The window's handle
// names the X window (the widget's cached id outlives a change of its flags).
QRect serverGeometry(const QWidget* window) {
    if (!window->windowHandle()) return {};
    const auto id = xcb_window_t(window->windowHandle()->winId());
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QRect geometry;
    xcb_get_geometry_reply_t* size =
        xcb_connection_has_error(connection)
            ? nullptr
            : xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (size) {
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, size->root, 0, 0), nullptr);
        if (place) geometry = QRect(place->dst_x, place->dst_y, size->width, size->height);
        free(place);
    }
    free(size);
    xcb_disconnect(connection);
    return geometry;
}

}  // namespace

// The window through the program's start (the host's window, the window
// manager plugin, the window service and the title bar) on an X server of
// its own with no window manager, where nothing maximises a window but the
// program: it covers its screen, the title bar's button shows the real state
// and one press toggles it, and it comes back the same after a close without
// a tray and a second start.
class WindowOnScreenTest : public QObject {
    Q_OBJECT

public:
    explicit WindowOnScreenTest(QByteArray display) : display_(std::move(display)) {}

private:
    QByteArray display_;
    std::unique_ptr<testing::RoutingFixture> fixture_;
    std::unique_ptr<host::TopLevelWindow> host_;
    std::unique_ptr<plugins::WindowManagerPluginImpl> windowManager_;
    TitleBar* bar_ = nullptr;

    QWidget* window() const { return host_->window(); }
    QRect screenArea() const { return window()->screen()->availableGeometry(); }

    // The program's start, from the host's first window to the working window.
    void start() {
        host_ = std::make_unique<host::TopLevelWindow>();
        QVERIFY(host_->open(QStringLiteral("Tavok Quilm"), QPoint(10, 10), QSize(1280, 720)));
        auto* view = new QWidget;
        host_->attachContent(view);
        windowManager_ = std::make_unique<plugins::WindowManagerPluginImpl>(view);
        PlatformPlugins::install({PlatformPlugins::deepLinks(), PlatformPlugins::backendCore(),
                                  PlatformPlugins::cloudDatabase(), PlatformPlugins::connectivity(),
                                  PlatformPlugins::signIn(), windowManager_.get(),
                                  PlatformPlugins::fileStorage(), PlatformPlugins::fileSelector(), nullptr});
        testing::awaitTask(WindowService::init());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        testing::awaitTask(WindowService::afterMath());
        bar_ = new TitleBar(view);
        bar_->show();
    }

    // Maximised as the X server has it, the title bar's button saying so.
    void checkMaximised() {
        QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(window()), screenArea(), 5000);
        QVERIFY(window()->isMaximized());
        QCOMPARE(window()->geometry(), screenArea());
        QTRY_COMPARE(bar_->maximizeButton()->glyph(), WindowButton::Glyph::restore);
    }

private slots:
    void initTestCase() {
        if (display_.isEmpty()) {
            if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
                QSKIP("Xvfb is not installed (Debian package xvfb)");
            QFAIL("Xvfb is installed but did not start");
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        fixture_ = std::make_unique<testing::RoutingFixture>();
    }

    void cleanupTestCase() {
        RoutingService::reset();
        host_.reset();
        windowManager_.reset();
        fixture_.reset();
    }

    void opensMaximisedAndWhollyOnScreen() {
        start();
        checkMaximised();
        const QRect area = screenArea();
        QVERIFY(area.width() >= 1306 && area.height() >= 600);
    }

    // One press restores the window (to the working size, on screen), the next maximises it again.
    void onePressOfTheButtonToggles() {
        bar_->maximizeButton()->click();
        QTRY_COMPARE(bar_->maximizeButton()->glyph(), WindowButton::Glyph::maximize);
        QVERIFY(!window()->isMaximized());
        QTRY_VERIFY(serverGeometry(window()) != screenArea());
        const QRect restored = serverGeometry(window());
        QVERIFY2(screenArea().contains(restored), qPrintable(QDebug::toString(restored)));
        QVERIFY(restored.width() >= 1306 && restored.height() >= 600);

        bar_->maximizeButton()->click();
        checkMaximised();
    }

    // Without a tray the close button minimises; a second start hands its
    // link to this one, which brings the window back as it was.
    void aSecondStartAfterACloseBringsItBackMaximised() {
        bar_->closeButton()->click();
        QVERIFY(window()->isMinimized());
        host_->bringToFront();
        QVERIFY(!window()->isMinimized());
        checkMaximised();
    }

    // The program ended and started again: the window opens the same way.
    void aNewStartOpensMaximisedAgain() {
        host_.reset();
        start();
        checkMaximised();
    }
};

// The X server must run before the application connects to it.
int main(int argc, char** argv) {
    testing::XvfbDisplay display(kScreen);
    if (display.name().isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display.name());
    }
    QApplication app(argc, argv);
    WindowOnScreenTest test(display.name());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_on_screen.moc"
