/*
 * Keeps the application's theme in step with the dark setting and the size class of the followed
 * window. start() installs the first theme, then changes of the flag and resize events lead back
 * to install(), which compares the wanted state with installed_.
 */
#include "widgets/app_theme.h"

#include <QApplication>
#include <QResizeEvent>

#include "services/app_services.h"
#include "services/resp.h"
#include "utils/app_fonts.h"
#include "utils/break_points.h"
#include "widgets/theme_service.h"

AppTheme& AppTheme::current() {
    return AppServices::current().part<AppTheme>([] { return std::make_shared<AppTheme>(); });
}

void AppTheme::follow(QWidget* view) {
    current().start(view);
}

void AppTheme::start(QWidget* view) {
    // The filter is taken off the former window first, so that just one window is watched.
    if (window_) window_->removeEventFilter(this);
    window_ = view ? view->window() : nullptr;
    if (window_) window_->installEventFilter(this);
    // The theme's faces must be known before any text is laid out in them.
    AppFonts::load();
    // Forgetting the state forces install() to apply the theme even if flag and size class are
    // unchanged.
    installed_.reset();
    install();
    darkMode_ = Resp::isDark().stream().distinct().listen([this](bool) { install(); });
}

bool AppTheme::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        const bool desktop =
            static_cast<QResizeEvent*>(event)->size().width() > BreakPoints(BreakPoints::desktop).value();
        // installed_->second is the size class in use, so dragging within one class stops here.
        if (installed_ && installed_->second != desktop) install();
    }
    return QObject::eventFilter(watched, event);
}

QWidget* AppTheme::window() const {
    return window_ ? window_.data() : QApplication::activeWindow();
}

void AppTheme::install() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    const QWidget* shown = window();
    // With no window to measure, the desktop theme is assumed.
    const bool desktop = !shown || shown->width() > BreakPoints(BreakPoints::desktop).value();
    const std::pair state{Resp::dark(), desktop};
    // Restyling every widget is not free: a repeated flag or a resize within
    // the same size class changes nothing.
    if (installed_ == state) return;
    ThemeService::apply(*app, ThemeService::generateTheme(desktop));
    installed_ = state;
}
