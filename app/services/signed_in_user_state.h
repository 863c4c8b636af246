#pragma once

#include <QString>
#include <optional>

#include "engine/async/subscription.h"
#include "engine/async/value_subject.h"
#include "engine/plugins/sign_in_plugin.h"
#include "models/user.h"

// What the sign-in service keeps: the signed-in account as the sign-in
// client reports it, and the profile document of that account, watched for
// as long as the account stays.
struct SignedInUserState {
    SignedInUserState() = default;
    SignedInUserState(const SignedInUserState&) = delete;
    SignedInUserState& operator=(const SignedInUserState&) = delete;
    // Stops the watches and ends both subjects' listeners.
    ~SignedInUserState();

    engine::ValueSubject<std::optional<engine::SignInAccount>> account;
    bool accountFeedStarted = false;
    engine::Subscription accountFeed;

    engine::ValueSubject<std::optional<User>> user;
    bool userFeedStarted = false;
    std::optional<engine::SignInAccount> lastAccount;
    QString watchedUid;
    engine::Subscription accounts;
    engine::Subscription document;
};
