#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <vector>

// The application's life as the platform reports it.
enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

// What a registered page hears from the application: changes of its life
// cycle and back requests.
class AppObserver {
public:
    virtual ~AppObserver() = default;
    virtual QCoro::Task<> didChangeAppLifecycleState(AppLifecycleState state) = 0;
    // True when the page handled the back request.
    virtual bool didPopRoute() { return false; }
};

// The registered observers, told in the order they registered.
class AppLifecycle {
public:
    static void addObserver(AppObserver* observer);
    static void removeObserver(AppObserver* observer);
    static bool hasObserver(const AppObserver* observer);

    // Tells every observer; the platform's application state arrives here.
    static void notify(AppLifecycleState state);
    // Offers a back request to each observer until one handles it.
    static bool popRoute();

private:
    static std::vector<AppObserver*>& observers();
};
