#include "plugins/window_manager/window_manager_plugin_impl.h"

#include <QScreen>

namespace plugins {

WindowManagerPluginImpl::WindowManagerPluginImpl(QWidget* view) : view_(view) {}

void WindowManagerPluginImpl::show() {
    if (auto* w = window()) w->show();
}

void WindowManagerPluginImpl::hide() {
    if (auto* w = window()) w->hide();
}

bool WindowManagerPluginImpl::isVisible() const {
    const auto* w = window();
    return w && w->isVisible();
}

void WindowManagerPluginImpl::focus() {
    if (auto* w = window()) {
        w->raise();
        w->activateWindow();
    }
}

void WindowManagerPluginImpl::setTitle(const QString& title) {
    if (auto* w = window()) w->setWindowTitle(title);
}

QString WindowManagerPluginImpl::title() const {
    const auto* w = window();
    return w ? w->windowTitle() : QString();
}

void WindowManagerPluginImpl::setSize(const QSize& size) {
    if (auto* w = window()) w->resize(size);
}

QSize WindowManagerPluginImpl::size() const {
    const auto* w = window();
    return w ? w->size() : QSize();
}

void WindowManagerPluginImpl::center() {
    auto* w = window();
    if (!w || !w->screen()) return;
    QRect frame = w->frameGeometry();
    frame.moveCenter(w->screen()->availableGeometry().center());
    w->move(frame.topLeft());
}

void WindowManagerPluginImpl::close() {
    if (auto* w = window()) w->close();
}

}  // namespace plugins
