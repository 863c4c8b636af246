#pragma once

#include <optional>

#include "engine/plugins/sign_in_plugin.h"
#include "models/user.h"

// The profile document written after a sign-in, sign-up or link: what is
// stored already wins; a new profile is filled from the form, the account
// and the provider's profile.
class ProfileMerge {
public:
    struct Sources {
        engine::SignInOutcome result{};
        std::optional<engine::GoogleAccount> googleAccount{};
        // The profile the sign-up form describes.
        std::optional<User> oldUser{};
        // The stored document, when there is one.
        std::optional<User> existing{};
        // The invitations of the link the app was opened with.
        User::Roles linkInvites{};
    };

    static User merged(const Sources& sources);

    // "Ana Maria de Souza" → {"Ana", "Maria de Souza"}.
    static std::pair<QString, QString> splitDisplayName(const QString& displayName);
};
