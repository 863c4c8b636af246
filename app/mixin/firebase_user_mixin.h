/*
 * Keeps the field equal to the latest account: initState takes the current value and then
 * subscribes, each event passes through onUserChnage into setState, and dispose cancels.
 */
#pragma once

#include <optional>

#include "engine/async/subscription.h"
#include "mixin/mixin_errors.h"
#include "mixin/page_lifecycle_log.h"
#include "services/auth_service.h"

// The signed-in account as the sign-in client reports it, as a field.
template <class Base>
class FirebaseUserMixin : public Base {
public:
    using Base::Base;

protected:
    void initState() override {
        // Filled before Base::initState, so the initState of the classes below already finds the
        // account.
        firebaseUser = AuthService::firebaseUserStream().value().value_or(std::nullopt);
        qCDebug(pageLifecycleLog) << "account subscription";
        accountSubscription = AuthService::firebaseUserStream().stream().listen(
            [this](const std::optional<AuthService::Account>& value) { onUserChnage(value); },
            printMixinError);
        Base::initState();
    }

    void dispose() override {
        accountSubscription.cancel();
        qCDebug(pageLifecycleLog) << "account subscription cancelled";
        Base::dispose();
    }

    virtual void onUserChnage(std::optional<AuthService::Account> value) {
        // Capturing value by reference relies on setState running the callback before it returns;
        // a call dropped there leaves the old account in place.
        this->setState([this, &value] { firebaseUser = std::move(value); });
    }

    // None until initState.
    std::optional<AuthService::Account> firebaseUser;

private:
    engine::Subscription accountSubscription;
};
