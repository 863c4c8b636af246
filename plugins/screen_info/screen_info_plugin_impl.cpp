/*
 * Turns Qt's current screens into plain values at each call, so a returned display does not follow
 * later changes. A lookup that finds no screen gives an empty optional.
 */
#include "plugins/screen_info/screen_info_plugin_impl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace plugins {

namespace {

std::optional<engine::Display> displayFrom(const QScreen* screen) {
    if (!screen) return std::nullopt;
    return engine::Display{screen->name(), screen->geometry(), screen->availableGeometry(),
                           screen->devicePixelRatio()};
}

}  // namespace

std::vector<engine::Display> ScreenInfoPluginImpl::displays() const {
    std::vector<engine::Display> all;
    // screens() lists no null entries, so there is a value to dereference.
    for (const QScreen* screen : QGuiApplication::screens()) all.push_back(*displayFrom(screen));
    return all;
}

std::optional<engine::Display> ScreenInfoPluginImpl::primaryDisplay() const {
    return displayFrom(QGuiApplication::primaryScreen());
}

std::optional<engine::Display> ScreenInfoPluginImpl::displayAt(const QPoint& point) const {
    // screenAt gives null for a point outside the screens, such as a gap between two.
    return displayFrom(QGuiApplication::screenAt(point));
}

std::optional<engine::Display> ScreenInfoPluginImpl::displayOf(const QWidget* widget) const {
    return widget ? displayFrom(widget->window()->screen()) : std::nullopt;
}

}  // namespace plugins
