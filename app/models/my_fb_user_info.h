#pragma once

#include <QString>
#include <optional>

#include "models/provider_id.h"

// Functions on one sign-in provider entry of an account, given by its
// provider-id text.
class MyFBUserInfo {
public:
    static std::optional<ProviderId> provider(const QString& providerId) {
        return ProviderId::fromString(providerId);
    }
    static bool is_password_provider(const QString& providerId) {
        return provider(providerId) == ProviderId::password;
    }
    static bool is_google_com_provider(const QString& providerId) {
        return provider(providerId) == ProviderId::google_com;
    }
};
