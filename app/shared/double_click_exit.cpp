/*
 * Decides what a back request does when the router has no page to go back to: the first one stores
 * its time and shows a countdown, and a second one soon enough closes the app. The new time goes
 * to the caller's setter if there is one, else to a global shared between pages. Returning true
 * means the request was dealt with here; false leaves it to the router.
 */
#include "shared/double_click_exit.h"

#include "routing/back_guard.h"

#include <QCoreApplication>
#include <QLabel>

#include "engine/plugins/window_manager_plugin.h"
#include "extensions/my_string.h"
#include "routing/routing_service.h"
#include "shared/timer_builder.h"
#include "shared/toasts/custom_banner.h"
#include "utils/platform_plugins.h"

bool DoubleClickExitBase::appDidPopRoute(std::optional<MyBuildContext> context,
                                         std::optional<engine::DateTime> lastBackPressTime,
                                         std::function<void(engine::DateTime)> setLastBackPressTime) {
    if (!context) context = RoutingService::currentContext();
    const std::optional<engine::DateTime> last =
        lastBackPressTime ? lastBackPressTime : globalLastBackPressTime;
    if (GoRouter* router = RoutingService::router(); router && router->canPop()) return false;

    const engine::DateTime now = clock();
    // After a request at second 0, one at second 4 closes the app and one at second 5 starts over.
    // The countdown is set to 3 seconds, so a request just after it ends still counts.
    if (last && now.difference(*last) <= bufferTime) {
        if (auto* manager = PlatformPlugins::windowManager())
            manager->close();
        else
            QCoreApplication::quit();
        return true;
    }
    if (setLastBackPressTime)
        setLastBackPressTime(now);
    else
        globalLastBackPressTime = now;

    ToastOptions options;
    options.id = toastId;
    options.autoCloseDuration = countdown;
    CustomBanner::show(context ? context->widget() : nullptr, countdownContent(), ToastificationType::info,
                       options);
    return true;
}

QWidget* DoubleClickExitBase::countdownContent() {
    auto* text = new QLabel;
    text->setWordWrap(true);
    const auto seconds = int(countdown.count());
    return new TimerBuilder(text, std::chrono::seconds(1), countdown,
                            [text, seconds](const MyBuildContext&, int tick) {
                                // Tick 0 shows 3 and tick 1 shows 2.
                                text->setText(MyString::tr("Press Back Again to Exit App") + u' ' +
                                              QString::number(seconds - tick));
                            });
}

bool DoubleClickExitBase::guards(const RouterState& state) {
    // A location /a passes with its one segment; /a/b does not, unless its route is written like
    // /a/:id.
    return state.pathSegments().size() <= 1 || state.fullPath.contains(QStringLiteral("/:"));
}

// A guarded page asks the same two-step exit as the pages that mix it in.
bool BackGuard::popRefused() const {
    // The root page stack's context and the time shared by every guarded page.
    return DoubleClickExitBase::appDidPopRoute();
}
