#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "engine/plugin.h"

namespace engine {

// One line of the tray icon's menu: a separator, a label without action, or
// an action.
struct TrayMenuItem {
    QString label;
    bool separator = false;
    std::function<void()> onClicked;

    static TrayMenuItem separatorLine() {
        TrayMenuItem item;
        item.separator = true;
        return item;
    }
};

// The program's icon in the system tray, with its small menu.
class TrayPlugin : public Plugin {
public:
    enum class Event { leftDoubleClick, rightClick, other };

    // Whether the desktop runs a tray host that can show the icon.
    virtual bool isAvailable() const = 0;
    // Shows the icon (again) with the picture file, title and tooltip.
    virtual void init(const QString& iconPath, const QString& title, const QString& toolTip) = 0;
    virtual QString title() const = 0;
    virtual QString toolTip() const = 0;
    virtual void setMenu(std::vector<TrayMenuItem> items) = 0;
    virtual std::vector<TrayMenuItem> menu() const = 0;
    // Opens the menu at the pointer.
    virtual void popUpMenu() = 0;
    virtual void setEventHandler(std::function<void(Event)> handler) = 0;
    // A balloon message beside the icon, for desktops without a notification service.
    virtual void showMessage(const QString& title, const QString& body) = 0;
};

}  // namespace engine
