/*
 * Forwards the platform's state changes, and its quit signal, to the registered observers. The
 * first registration made while the application object exists connects the signals; from then on
 * each change is translated and sent to the observers. Back requests use the same list but stop at
 * the first observer that handles them.
 */
#include "mixin/app_lifecycle.h"

#include <QGuiApplication>
#include <algorithm>

#include "engine/async/detach.h"

namespace {

AppLifecycleState lifecycleStateOf(Qt::ApplicationState state) {
    switch (state) {
        case Qt::ApplicationActive:
            return AppLifecycleState::resumed;
        case Qt::ApplicationInactive:
            return AppLifecycleState::inactive;
        case Qt::ApplicationHidden:
            return AppLifecycleState::hidden;
        case Qt::ApplicationSuspended:
            return AppLifecycleState::paused;
    }
    // Reached only by a value outside the cases above.
    return AppLifecycleState::inactive;
}

// The platform's reports reach the observers from the first registration on.
void followPlatform() {
    static bool following = false;
    // Without an application object the flag stays false, so a later registration tries again.
    // Once connected, the flag prevents a second connection, which would report every change
    // twice.
    if (following || !qGuiApp) return;
    following = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                     [](Qt::ApplicationState state) { AppLifecycle::notify(lifecycleStateOf(state)); });
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, qGuiApp,
                     [] { AppLifecycle::notify(AppLifecycleState::detached); });
}

}  // namespace

std::vector<AppObserver*>& AppLifecycle::observers() {
    static std::vector<AppObserver*> registered;
    return registered;
}

void AppLifecycle::addObserver(AppObserver* observer) {
    followPlatform();
    // Registering twice has no effect, so an observer hears each change once. The list does not
    // own its observers: one must be removed before it is destroyed, or a dangling pointer stays
    // behind.
    if (!hasObserver(observer)) observers().push_back(observer);
}

void AppLifecycle::removeObserver(AppObserver* observer) {
    std::erase(observers(), observer);
}

bool AppLifecycle::hasObserver(const AppObserver* observer) {
    return std::ranges::find(observers(), observer) != observers().end();
}

void AppLifecycle::notify(AppLifecycleState state) {
    // A copy: an observer may leave while it is told.
    const std::vector<AppObserver*> current = observers();
    for (AppObserver* observer : current)
        if (hasObserver(observer)) engine::detach(observer->didChangeAppLifecycleState(state));
}

bool AppLifecycle::popRoute() {
    const std::vector<AppObserver*> current = observers();
    // Asked in registration order, so the earliest observer that handles the request keeps it from
    // the later ones.
    for (AppObserver* observer : current)
        if (hasObserver(observer) && observer->didPopRoute()) return true;
    return false;
}
