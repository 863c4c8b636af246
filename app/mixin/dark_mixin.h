#pragma once

#include <optional>

#include "engine/async/subscription.h"
#include "mixin/page_lifecycle_log.h"
#include "services/resp.h"

// The dark-mode flag as a field, and the switch that flips it for the whole app.
template <class Base>
class DarkMixin : public Base {
public:
    using Base::Base;

    // Stores the flag (the negation of this page's field when none is given);
    // the field follows through the subscription, like every other page's.
    void switchMode(std::optional<bool> dark = std::nullopt) { Resp::isDark().add(dark.value_or(!isDark)); }

protected:
    void initState() override {
        qCDebug(pageLifecycleLog) << "theme subscription";
        themeSubscription = Resp::isDark().stream().listen([this](bool dark) { onThemeModeChnage(dark); });
        Base::initState();
    }

    void dispose() override {
        themeSubscription.cancel();
        qCDebug(pageLifecycleLog) << "theme subscription cancelled";
        Base::dispose();
    }

    virtual void onThemeModeChnage(bool dark) {
        this->setState([this, dark] { isDark = dark; });
    }

    bool isDark = Resp::isDark().value();

private:
    engine::Subscription themeSubscription;
};
