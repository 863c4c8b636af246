/*
 * Shows a tray icon through Qt and passes its activations, translated by eventOf, to a single
 * handler. setMenu turns the items into Qt actions and also keeps the items themselves, so menu()
 * returns what was last set.
 */
#include "plugins/tray/tray_plugin_impl.h"

#include <QCursor>
#include <QIcon>

namespace plugins {

TrayPluginImpl::TrayPluginImpl()
    : icon_(std::make_unique<QSystemTrayIcon>()), menu_(std::make_unique<QMenu>()) {
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // handler_ is read at each activation, so one set or replaced later takes
                         // effect without reconnecting; until then activations are dropped.
                         if (handler_) handler_(eventOf(reason));
                     });
}

TrayPluginImpl::~TrayPluginImpl() = default;

bool TrayPluginImpl::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayPluginImpl::init(const QString& iconPath, const QString& title, const QString& toolTip) {
    title_ = title;
    icon_->setIcon(QIcon(iconPath));
    icon_->setToolTip(toolTip);
    // Without a tray host there is nothing to show the icon in.
    if (isAvailable()) icon_->show();
}

QString TrayPluginImpl::toolTip() const {
    return icon_->toolTip();
}

void TrayPluginImpl::setMenu(std::vector<engine::TrayMenuItem> items) {
    // Clearing deletes the actions the menu owns, and their connections with them, so repeated
    // calls don't pile up entries.
    menu_->clear();
    for (const engine::TrayMenuItem& item : items) {
        if (item.separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(item.label);
        // An item without a callback stays visible but disabled, and the empty std::function,
        // which would throw when called, is never connected.
        if (!item.onClicked) {
            action->setEnabled(false);
            continue;
        }
        // The callback is copied into the lambda, so it doesn't depend on items, which is moved
        // from below.
        QObject::connect(action, &QAction::triggered, action, [onClicked = item.onClicked] { onClicked(); });
    }
    items_ = std::move(items);
}

void TrayPluginImpl::popUpMenu() {
    menu_->popup(QCursor::pos());
}

void TrayPluginImpl::setEventHandler(std::function<void(Event)> handler) {
    handler_ = std::move(handler);
}

void TrayPluginImpl::showMessage(const QString& title, const QString& body) {
    icon_->showMessage(title, body);
}

engine::TrayPlugin::Event TrayPluginImpl::eventOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            return Event::leftDoubleClick;
        case QSystemTrayIcon::Context:
            return Event::rightClick;
        // A single click (Trigger) and a middle click both land here.
        default:
            return Event::other;
    }
}

}  // namespace plugins
