/*
 * Takes the main window through its two stages: init sets up the small start window, and afterMath
 * later turns it into the working window. Both change the same window through the plugin, so
 * afterMath has to undo what init set: the fixed size, the small minimum and staying on top.
 */
#include "shared/window/window_service.h"

#include "engine/async/detach.h"
#include "engine/plugins/window_manager_plugin.h"
#include "extensions/my_string.h"
#include "my_app.h"
#include "services/launch_at_startup.h"
#include "services/win_app_link_service.h"
#include "shared/window/title_bar_service.h"
#include "utils/break_points.h"
#include "utils/file_logger.h"
#include "utils/platform_plugins.h"

namespace {

// For the steps that cannot go on without a window: they throw, whereas focus() quietly does
// nothing.
engine::WindowManagerPlugin& windowServiceWindow() {
    auto* window = PlatformPlugins::windowManager();
    if (!window) throw std::runtime_error("The window manager is not available");
    return *window;
}

void rebuildRoot() {
    if (MyAppState* root = MyApp::appKey()) root->setState();
}

}  // namespace

QSize WindowService::minSize() {
    return QSize(int(BreakPoints(BreakPoints::desktop).value()) + 10, 600);
}

QCoro::Task<> WindowService::init() {
    engine::WindowManagerPlugin& window = windowServiceWindow();
    // Not awaited, so the window's setup does not wait for the link's registration.
    engine::detach(WinAppLinkService::registerLink());
    window.setTitleBarHidden(true);
    window.setAlwaysOnTop(true);
    window.setMinimumSize(logoSize);
    window.setTitle(QStringLiteral("Tavok Quilm"));
    window.setSize(logoSize);
    window.center();
    window.show();
    window.focus();
    window.setResizable(false);
    window.center();
    // Not essential: without it the program only misses its start at log-on.
    try {
        auto launch = LaunchAtStartup::init();
        // An exception from inside the task surfaces at the co_await, so the await has to stand
        // within the try.
        co_await std::move(launch);
    } catch (const std::exception& error) {
        FileLogger::log(QStringLiteral("Start at log-on could not be checked: ") +
                        QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> WindowService::afterMath() {
    setTitle();
    rebuildRoot();
    TitleBarService::initTray();
    engine::WindowManagerPlugin& window = windowServiceWindow();
    window.maximize();
    window.show();
    window.focus();
    window.setAlwaysOnTop(false);
    rebuildRoot();
    // The minimum is raised before resizing is allowed, so the user cannot drag the window below
    // the working size.
    window.setMinimumSize(minSize());
    window.setResizable(true);
    co_return;
}

void WindowService::setTitle() {
    windowServiceWindow().setTitle(MyString::tr(QStringLiteral("title")));
}

void WindowService::focus() {
    if (auto* window = PlatformPlugins::windowManager()) window->focus();
}
