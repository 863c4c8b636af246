#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

#include "engine/plugins/tray_plugin.h"

namespace plugins {

// The tray icon over QSystemTrayIcon. The menu is not attached as the icon's
// context menu: the owner's event handler decides when it opens.
class TrayPluginImpl : public engine::TrayPlugin {
public:
    TrayPluginImpl();
    ~TrayPluginImpl() override;

    bool isAvailable() const override;
    void init(const QString& iconPath, const QString& title, const QString& toolTip) override;
    QString title() const override { return title_; }
    QString toolTip() const override;
    void setMenu(std::vector<engine::TrayMenuItem> items) override;
    std::vector<engine::TrayMenuItem> menu() const override { return items_; }
    void popUpMenu() override;
    void setEventHandler(std::function<void(Event)> handler) override;
    void showMessage(const QString& title, const QString& body) override;

    // How the icon's activations reach the event handler.
    static Event eventOf(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon& systemTrayIcon() { return *icon_; }
    QMenu& menuWidget() { return *menu_; }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    QString title_;
    std::vector<engine::TrayMenuItem> items_;
    std::function<void(Event)> handler_;
};

}  // namespace plugins
