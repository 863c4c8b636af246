#include "shared/window/splash_screen_service.h"

#include <QPointer>
#include <QTimer>
#include <chrono>

#include "engine/async/detach.h"
#include "shared/window/app_overlay.h"
#include "shared/window/splash_overlay.h"
#include "shared/window/title_bar_service.h"
#include "shared/window/window_service.h"

namespace {

using namespace std::chrono_literals;

// The timers belong to the splash: when the overlay goes first, the rest of
// the sequence goes with it and nothing waits for ever.
void runSequence(AppOverlay* overlay, SplashOverlay* splash) {
    QTimer::singleShot(1s, Qt::PreciseTimer, splash, [] { engine::detach(WindowService::afterMath()); });
    QTimer::singleShot(2s, Qt::PreciseTimer, splash, [overlay = QPointer(overlay), splash] {
        splash->fade();
        TitleBarService::showTitleBar(overlay);
        // Removing the splash deletes it: the last step runs on the overlay.
        QTimer::singleShot(300ms, Qt::PreciseTimer, overlay, [overlay, splash = QPointer(splash)] {
            if (splash) overlay->remove(splash);
        });
    });
}

}  // namespace

QCoro::Task<> SplashScreenService::init(QWidget* context) {
    AppOverlay* overlay = AppOverlay::of(context);
    if (!overlay) co_return;
    auto* splash = new SplashOverlay();
    overlay->insert(splash, [](const QRect& area, Qt::LayoutDirection) { return area; });
    runSequence(overlay, splash);
}
