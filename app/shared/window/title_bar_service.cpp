/*
 * Connects the title bar and the tray icon to the window manager and tray plugins. The plugins are
 * looked up at the moment of use, and an action whose plugin is absent does nothing. The tray is
 * set up in two steps: initTray gives it the icon and texts, then setTray builds the menu and the
 * click handler; updateTray repeats both.
 */
#include "shared/window/title_bar_service.h"

#include "engine/plugins/tray_plugin.h"
#include "engine/plugins/window_manager_plugin.h"
#include "extensions/my_string.h"
#include "shared/window/app_overlay.h"
#include "shared/window/title_bar.h"
#include "utils/assets.h"
#include "utils/platform_plugins.h"

namespace {

// Empty until the first toggle; afterwards it holds the state from before the latest toggle, not
// the one that followed.
std::optional<bool> titleBarRememberedMaximized;

void showAndFocusWindow() {
    if (auto* window = PlatformPlugins::windowManager()) {
        window->show();
        window->focus();
    }
}

}  // namespace

QWidget* TitleBarService::showTitleBar(AppOverlay* overlay) {
    QWidget* bar = titleBar();
    // In an area 1000 wide starting at 0, the bar covers 70 to 1000 left to right, and 0 to 930
    // right to left. The callback keeps the bar's pointer, so the bar must live as long as the
    // overlay may call it.
    overlay->insert(bar, [bar](const QRect& area, Qt::LayoutDirection direction) {
        const int start = 70;
        QRect place(area.left(), area.top(), area.width() - start, bar->height());
        if (direction == Qt::LeftToRight) place.moveLeft(area.left() + start);
        return place;
    });
    return bar;
}

QWidget* TitleBarService::titleBar() {
    return new TitleBar();
}

QWidget* TitleBarService::moveTitleBar(QWidget* child) {
    return new TitleBarDragArea(child);
}

void TitleBarService::toggleMaximize() {
    auto* window = PlatformPlugins::windowManager();
    if (!window) return;
    // Must be read before the window changes, since it also decides which way to go.
    titleBarRememberedMaximized = window->isMaximized();
    if (*titleBarRememberedMaximized)
        window->restore();
    else
        window->maximize();
}

std::optional<bool> TitleBarService::rememberedMaximized() {
    return titleBarRememberedMaximized;
}

// Neither branch ends the program; the tray menu's Exit is what calls close().
void TitleBarService::closeWindow() {
    auto* window = PlatformPlugins::windowManager();
    if (!window) return;
    auto* tray = PlatformPlugins::tray();
    if (tray && tray->isAvailable())
        window->hide();
    else
        window->minimize();
}

void TitleBarService::initTray() {
    auto* tray = PlatformPlugins::tray();
    if (!tray) return;
    const QString title = MyString::tr(QStringLiteral("title"));
    tray->init(Assets::path(QStringLiteral("logo.png")), title, title);
    setTray();
}

// Labels are translated as the menu is built, so a new language shows only after this runs again.
void TitleBarService::setTray() {
    auto* tray = PlatformPlugins::tray();
    if (!tray) return;
    using engine::TrayMenuItem;
    // Has no click handler: the entry only shows the app's name at the head of the menu.
    TrayMenuItem name;
    name.label = MyString::tr(QStringLiteral("title"));
    TrayMenuItem show;
    show.label = MyString::tr(QStringLiteral("Show"));
    show.onClicked = showAndFocusWindow;
    TrayMenuItem hide;
    hide.label = MyString::tr(QStringLiteral("Hide"));
    hide.onClicked = [] {
        if (auto* window = PlatformPlugins::windowManager()) window->hide();
    };
    TrayMenuItem exit;
    exit.label = MyString::tr(QStringLiteral("Exit"));
    exit.onClicked = [] {
        if (auto* window = PlatformPlugins::windowManager()) window->close();
    };
    tray->setMenu({name, TrayMenuItem::separatorLine(), show, hide, TrayMenuItem::separatorLine(), exit});
    tray->setEventHandler([](engine::TrayPlugin::Event event) {
        switch (event) {
            case engine::TrayPlugin::Event::leftDoubleClick:
                showAndFocusWindow();
                break;
            case engine::TrayPlugin::Event::rightClick:
                if (auto* tray = PlatformPlugins::tray()) tray->popUpMenu();
                break;
            case engine::TrayPlugin::Event::other:
                break;
        }
    });
}

void TitleBarService::updateTray() {
    // The tray's plugin sets the icon, title and tooltip together.
    initTray();
}
