/*
 * Carries out service requests for banners and window focus on behalf of a ToastHost, which
 * creates, owns and registers this object.
 */
#include "shared/toasts/toast_service_ui.h"

#include "engine/plugins/window_manager_plugin.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_host.h"
#include "utils/platform_plugins.h"

ToastServiceUi::ToastServiceUi(ToastHost* host) : host_(host) {}

// Errors go through their own call, while the other kinds share one and differ only in type.
void ToastServiceUi::showBanner(BannerKind kind, const QString& text) {
    switch (kind) {
        case BannerKind::success:
            CustomBanner::show(host_, text, ToastificationType::success);
            return;
        case BannerKind::info:
            CustomBanner::show(host_, text, ToastificationType::info);
            return;
        case BannerKind::warning:
            CustomBanner::show(host_, text, ToastificationType::warning);
            return;
        case BannerKind::error:
            CustomBanner::showError(host_, text);
            return;
    }
}

void ToastServiceUi::focusWindow() {
    // The window manager is preferred and ends the call; the host's window is raised and activated
    // only when there is none.
    if (auto* manager = PlatformPlugins::windowManager()) {
        manager->focus();
        return;
    }
    // Without a host program (tests, the render program) the toasts' own window.
    if (host_ && host_->window()) {
        host_->window()->raise();
        host_->window()->activateWindow();
    }
}
