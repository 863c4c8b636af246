/*
 * Copies the latest value of AuthService::userStream() into a field when the page starts, then
 * replaces it through setState for each value the stream delivers until dispose cancels the
 * subscription.
 */
#pragma once

#include <optional>

#include "engine/async/subscription.h"
#include "mixin/mixin_errors.h"
#include "mixin/page_lifecycle_log.h"
#include "models/user.h"
#include "services/auth_service.h"

// The signed-in user's profile as a field, kept in line with AuthService::userStream().
template <class Base>
class UserMixin : public Base {
public:
    using Base::Base;

    bool logedIn() const { return user && !user->uid.isEmpty(); }

    const User& mustUser() const {
        if (!user) throw MissingValueError("No user is signed in");
        return *user;
    }

protected:
    void initState() override {
        // Read again here because the user may have changed since the field's initializer ran at
        // construction.
        user = latest();
        qCDebug(pageLifecycleLog) << "user subscription";
        userSubscription = AuthService::userStream().stream().listen(
            [this](const std::optional<User>& value) { onUserChnage(value); }, printMixinError);
        Base::initState();
    }

    void dispose() override {
        userSubscription.cancel();
        qCDebug(pageLifecycleLog) << "user subscription cancelled";
        Base::dispose();
    }

    virtual void onUserChnage(std::optional<User> value) {
        // The lambda holds value by reference and moves from it, so setState has to run it before
        // this method returns.
        this->setState([this, &value] { user = std::move(value); });
    }

    std::optional<User> user = latest();

private:
    static std::optional<User> latest() { return AuthService::userStream().value().value_or(std::nullopt); }

    engine::Subscription userSubscription;
};
