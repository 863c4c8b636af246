/*
 * Carries out window commands on the top-level window around the engine's view; while there is
 * none, commands leave the screen alone and window queries give false or an empty value. Three
 * things are kept here and not in Qt: the minimum size, whether the user may resize, and the
 * rectangle from before maximising. The sizing methods consult the resizable state, since a fixed
 * window has its limits pinned. maximize() records the rectangle that restore() returns to.
 */
#include "plugins/window_manager/window_manager_plugin_impl.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace plugins {
namespace {

// The rectangle moved, and shrunk where it must be, into the area.
QRect keptInside(QRect rect, const QRect& area) {
    // Shrinking comes first: with a rectangle wider than the area, the upper bound of the clamp
    // would fall below the lower one, which std::clamp does not allow.
    rect.setSize(rect.size().boundedTo(area.size()));
    // QRect's right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a width of
    // 800 allows a left edge of at most 1919 - 800 + 1 = 1120.
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

}  // namespace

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
    auto* w = window();
    if (!w) return;
    // A fixed window has equal minimum and maximum sizes, so resize() could not change it; the
    // limits themselves are moved.
    if (resizable_)
        w->resize(size);
    else
        w->setFixedSize(size);
}

QSize WindowManagerPluginImpl::size() const {
    const auto* w = window();
    return w ? w->size() : QSize();
}

void WindowManagerPluginImpl::center() {
    auto* w = window();
    if (!w || !w->screen()) return;
    // move() places the frame, title bar included, so the frame is centred and not the inner area.
    QRect frame = w->frameGeometry();
    frame.moveCenter(w->screen()->availableGeometry().center());
    w->move(frame.topLeft());
}

void WindowManagerPluginImpl::close() {
    if (auto* w = window()) w->close();
}

}  // namespace plugins

namespace plugins {

void WindowManagerPluginImpl::minimize() {
    if (auto* w = window()) w->showMinimized();
}

void WindowManagerPluginImpl::maximize() {
    auto* w = window();
    if (!w) return;
    // A window the user cannot resize is still maximised when the program asks.
    if (!resizable_) {
        w->setMinimumSize(minimumSize_);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Where no window manager acts on the request the window would keep its
    // size and place while calling itself maximised: it covers its screen's
    // free area itself, and remembers where it stood to be restored there.
    if (!w->isMaximized()) normalGeometry_ = w->geometry();
    // The old rectangle must be recorded before this line, which overwrites the geometry. A
    // repeated call while maximised keeps the first record.
    if (QScreen* screen = w->screen()) w->setGeometry(screen->availableGeometry());
    w->showMaximized();
}

void WindowManagerPluginImpl::restore() {
    auto* w = window();
    if (!w) return;
    // Read before showNormal(), which clears both states. A maximised window that is also
    // minimised comes back without the stored rectangle.
    const bool wasMaximized = w->isMaximized() && !w->isMinimized();
    w->showNormal();
    if (!wasMaximized || !normalGeometry_.isValid()) return;
    // The size it had (at least the minimum), wholly on its screen.
    QRect normal(normalGeometry_.topLeft(), normalGeometry_.size().expandedTo(w->minimumSize()));
    if (QScreen* screen = w->screen()) normal = keptInside(normal, screen->availableGeometry());
    w->setGeometry(normal);
}

bool WindowManagerPluginImpl::isMaximized() const {
    const auto* w = window();
    return w && w->isMaximized();
}

bool WindowManagerPluginImpl::isMinimized() const {
    const auto* w = window();
    return w && w->isMinimized();
}

void WindowManagerPluginImpl::setMinimumSize(const QSize& size) {
    // Kept even when it cannot be applied yet, without a window or while the size is fixed;
    // setResizable(true) applies it later.
    minimumSize_ = size;
    if (auto* w = window(); w && resizable_) w->setMinimumSize(size);
}

QSize WindowManagerPluginImpl::minimumSize() const {
    return minimumSize_;
}

void WindowManagerPluginImpl::setResizable(bool resizable) {
    resizable_ = resizable;
    auto* w = window();
    if (!w) return;
    if (resizable) {
        w->setMinimumSize(minimumSize_);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        w->setFixedSize(w->size());
    }
}

bool WindowManagerPluginImpl::isResizable() const {
    return resizable_;
}

void WindowManagerPluginImpl::setFlag(Qt::WindowType flag, bool on) {
    auto* w = window();
    if (!w || w->windowFlags().testFlag(flag) == on) return;
    // Visibility and state must be read before the flag is set, as the window is hidden
    // afterwards.
    const bool shown = w->isVisible();
    const Qt::WindowStates states = w->windowState();
    w->setWindowFlag(flag, on);
    if (!shown) return;
    w->setWindowState(states);
    w->show();
}

void WindowManagerPluginImpl::setAlwaysOnTop(bool onTop) {
    setFlag(Qt::WindowStaysOnTopHint, onTop);
}

bool WindowManagerPluginImpl::isAlwaysOnTop() const {
    const auto* w = window();
    return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void WindowManagerPluginImpl::setTitleBarHidden(bool hidden) {
    setFlag(Qt::FramelessWindowHint, hidden);
}

bool WindowManagerPluginImpl::isTitleBarHidden() const {
    const auto* w = window();
    return w && w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

void WindowManagerPluginImpl::startDragging() {
    auto* w = window();
    // windowHandle() is null until the native window has been created; a drag asked for before
    // then does nothing.
    if (w && w->windowHandle()) w->windowHandle()->startSystemMove();
}

}  // namespace plugins
