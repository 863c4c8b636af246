#pragma once

#include <QByteArray>
#include <QString>

#include "backend/accounts/identity_claims.h"

namespace backend {

// Signs and checks identity tokens with the back end's Ed25519 key pair.
// A token is base64url(payload JSON) "." base64url(signature of the first part).
class IdentityTokenSigner {
public:
    // Reads the secret key from keyFile, or makes a new key pair and writes it
    // there readable by the owner only. Throws AccountError when the file
    // cannot be read, written or holds no key.
    explicit IdentityTokenSigner(const QString& keyFile);
    ~IdentityTokenSigner();
    IdentityTokenSigner(const IdentityTokenSigner&) = delete;
    IdentityTokenSigner& operator=(const IdentityTokenSigner&) = delete;

    QString sign(const IdentityClaims& claims) const;
    // The claims of a token this key signed and that has not expired at `now`;
    // throws AccountError "invalid-token" or "expired-token" otherwise.
    IdentityClaims verify(const QString& token, qint64 now) const;

private:
    QByteArray secretKey_;
    QByteArray publicKey_;
};

}  // namespace backend
