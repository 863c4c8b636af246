#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>

#include "engine/date_time.h"
#include "mixin/app_lifecycle.h"
#include "mixin/my_build_context.h"
#include "routing/router_state.h"

class QWidget;

// A back request on a top-level page would leave the app at once; here the
// first one shows a short countdown and only a second one within four
// seconds closes the app. Pages that hear back requests themselves mix in
// DoubleClickExit; the router's other top-level pages carry a BackGuard,
// and those share one last time for the whole program.
class DoubleClickExitBase {
public:
    // The longest time between two back requests that still closes the app.
    static constexpr std::chrono::seconds bufferTime{4};
    static constexpr std::chrono::seconds countdown{3};
    static inline const QString toastId = QStringLiteral("double click exit");

    // The last back request that showed the countdown on a page without a time of its own.
    static inline std::optional<engine::DateTime> globalLastBackPressTime;
    // Where "now" comes from; tests put their own clock in place.
    static inline std::function<engine::DateTime()> clock = &engine::DateTime::now;

    // False when the router can go back a page (the request is the router's);
    // else closes the app when the last time is at most bufferTime ago, or
    // stores the time and shows the countdown. Without a context the root
    // page stack's; without a time and a setter the global one.
    static bool appDidPopRoute(std::optional<MyBuildContext> context = std::nullopt,
                               std::optional<engine::DateTime> lastBackPressTime = std::nullopt,
                               std::function<void(engine::DateTime)> setLastBackPressTime = {});

    // The countdown's text: the request to press again and the seconds left.
    static QWidget* countdownContent();

    // Whether a page at this router state asks for the back request twice:
    // a location of at most one segment, or a route with a path parameter
    // (a detail page shown on its own).
    static bool guards(const RouterState& state);
};

template <class Base>
class DoubleClickExit : public Base, public DoubleClickExitBase {
    static_assert(std::is_base_of_v<AppObserver, Base>,
                  "DoubleClickExit hears back requests through AppState, which must come before it");

public:
    using Base::Base;

    bool didPopRoute() override {
        return appDidPopRoute(MyBuildContext(this), lastBackPressTime,
                              [this](engine::DateTime time) { lastBackPressTime = time; });
    }

protected:
    std::optional<engine::DateTime> lastBackPressTime;
};
