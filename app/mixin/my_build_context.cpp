/*
 * Answers each question at the moment it is asked, from the widget's window, the dark-mode flag
 * and the latest store and user; nothing is cached. The widget is held by a QPointer, so a deleted
 * one reads as null and takes the same fallbacks as a context made without one. Role questions
 * don't involve the widget at all.
 */
#include "mixin/my_build_context.h"

#include <QGuiApplication>
#include <QWindow>

#include "engine/plugins/screen_info_plugin.h"
#include "mixin/mixin_errors.h"
#include "services/auth_service.h"
#include "services/gray_theme.h"
#include "services/resp.h"
#include "services/store_service.h"
#include "services/theme_colors.h"
#include "utils/platform_plugins.h"

namespace {

// The pixel ratio of the display holding the window. Without the screen
// information plugin (a program run without its host) the window has no
// display to ask: 1.0, as for a context without screen information.
qreal displayPixelRatio(const QWidget* window) {
    const engine::ScreenInfoPlugin* screens = PlatformPlugins::screenInfo();
    const std::optional<engine::Display> display = screens ? screens->displayOf(window) : std::nullopt;
    return display ? display->pixelRatio : 1.0;
}

}  // namespace

MediaQueryData MyBuildContext::mediaQuery() const {
    // Without a widget the struct's defaults come back, so dark is false here whatever the app's
    // flag says.
    if (!widget_) return {};
    const QWidget* window = widget_->window();
    return {QSizeF(window->size()), displayPixelRatio(window), 1.0, Resp::dark()};
}

QSizeF MyBuildContext::screenSize() const {
    return widget_ ? QSizeF(widget_->window()->size()) : QSizeF();
}

BreakPoints MyBuildContext::breakpoint() const {
    // desktop() and large() test only a lower bound, so a width above both passes both; large has
    // to be asked first.
    if (large()) return BreakPoints::large;
    if (desktop()) return BreakPoints::desktop;
    if (tablet()) return BreakPoints::tablet;
    if (mobile()) return BreakPoints::mobile;
    return BreakPoints::tablet;
}

bool MyBuildContext::lor() const {
    const Qt::LayoutDirection direction =
        widget_ ? widget_->layoutDirection() : QGuiApplication::layoutDirection();
    return direction == Qt::LeftToRight;
}

Qt::Alignment MyBuildContext::lorAlignment() const {
    // AlignAbsolute stops Qt from mirroring left and right in a right-to-left layout. There lor()
    // is false and AlignLeft is the line's end; mirrored, it would land at the start.
    return Qt::AlignVCenter | (lor() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
}

Qt::Alignment MyBuildContext::reverseLorAlignment() const {
    return Qt::AlignVCenter | (lor() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
}

ThemeTextStyle MyBuildContext::textStyle(TextStyleRole role) const {
    return ThemeTextStyle::of(role, ThemeColors::of(Resp::dark()));
}

QColor MyBuildContext::textColor(bool inverse) const {
    // Dark and inverse cancel out: dark with inverse false gives white, dark with inverse true
    // gives grey.
    return Resp::dark() != inverse ? QColor(Qt::white) : GrayTheme::color(GrayTheme::gray);
}

const QWidget* MyBuildContext::renderBox() const {
    if (!widget_ || !widget_->isVisible() || !widget_->window()->isVisible()) return nullptr;
    return widget_;
}

std::optional<Role> MyBuildContext::role() {
    // Two kinds of absence fold into one here: no value reported yet, and a reported value that is
    // empty.
    const std::optional<Store> store = StoreService::store().value().value_or(std::nullopt);
    const std::optional<User> user = AuthService::userStream().value().value_or(std::nullopt);
    if (!store || !user || store->id.isEmpty() || user->uid.isEmpty()) return std::nullopt;
    return store->role(*user);
}

Role MyBuildContext::mustRole() {
    const std::optional<Role> current = role();
    if (!current) throw MissingValueError("The signed-in user has no role in the current store");
    return *current;
}
