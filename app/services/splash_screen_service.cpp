/*
 * Covers the overlay with a splash for about two seconds, then fades it, shows the title bar and
 * removes the splash 300 ms later. The widgets can be destroyed while a delay is pending, so both
 * are held by QPointer and tested again after the waits.
 */
#include "services/splash_screen_service.h"

#include <QPointer>
#include <chrono>

#include "engine/async/detach.h"
#include "extensions/my_duration.h"
#include "services/title_bar_service.h"
#include "services/window_service.h"
#include "shared/window/app_overlay.h"
#include "shared/window/splash_overlay.h"

QCoro::Task<> SplashScreenService::init(QWidget* context) {
    using namespace std::chrono_literals;
    QPointer<AppOverlay> overlay = AppOverlay::of(context);
    if (!overlay) co_return;
    QPointer<SplashOverlay> splash = new SplashOverlay();
    overlay->insert(splash, [](const QRect& area, Qt::LayoutDirection) { return area; });

    auto firstSecond = MyDuration::delay(1s);
    co_await std::move(firstSecond);
    // Detached, so that however long this work takes, the splash keeps its own timing.
    engine::detach(WindowService::afterMath());

    auto secondSecond = MyDuration::delay(1s);
    co_await std::move(secondSecond);
    if (!overlay) co_return;
    if (splash) splash->fade();
    TitleBarService::showTitleBar(overlay);

    auto fading = MyDuration::delay(300ms);
    co_await std::move(fading);
    if (overlay && splash) overlay->remove(splash);
}
