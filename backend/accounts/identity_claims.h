#pragma once

#include <QString>

namespace backend {

// What an identity token vouches for. Times are seconds since the epoch.
struct IdentityClaims {
    QString uid;
    QString email;
    bool emailVerified = false;
    QString signInProvider;
    qint64 issuedAt = 0;
    qint64 expiresAt = 0;

    bool operator==(const IdentityClaims&) const = default;
};

}  // namespace backend
