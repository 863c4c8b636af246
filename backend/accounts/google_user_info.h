#pragma once

#include <QString>

#include "backend/accounts/account_store.h"

namespace backend {

// Google's user-info endpoint: who holds an access token. The back end asks
// Google itself, so nothing the app says about a Google account is trusted.
// Blocking, with short time limits: it runs on the back end's thread.
class GoogleUserInfo {
public:
    explicit GoogleUserInfo(QString endpoint);

    // Throws AccountError: "invalid-credential" when Google does not know the
    // token or answers something unreadable, "network-request-failed" when
    // Google cannot be reached.
    GoogleProfile fetch(const QString& accessToken) const;

private:
    QString endpoint_;
};

}  // namespace backend
