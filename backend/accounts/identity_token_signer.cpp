/*
 * Issues and checks identity tokens with one Ed25519 key pair. The constructor settles the pair,
 * either by reading the secret key from its file or by making one and publishing it there, and
 * afterwards sign uses the secret half and verify the public half. Tokens therefore outlive a
 * restart as long as the key file stays the same. verify checks form, signature, claims and expiry
 * in that order, so the payload is not decoded until its signature has held.
 */
#include "backend/accounts/identity_token_signer.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "backend/accounts/account_error.h"
#include "backend/accounts/base64_url.h"
#include "backend/owner_only.h"

namespace backend {

namespace {

AccountError keyFileError(const QString& keyFile, const QString& reason) {
    return AccountError(QStringLiteral("internal-error"),
                        QStringLiteral("The token key file %1 cannot be used: %2").arg(keyFile, reason));
}

// The reason completes the sentence, so callers pass a predicate such as "lacks a claim".
AccountError invalidToken(const QString& why) {
    return AccountError(QStringLiteral("invalid-token"), QStringLiteral("The identity token %1.").arg(why));
}

// Written under a private name (O_EXCL, mode 0600, so never readable by
// others) and linked into place: a store opening the same folder at the same
// moment either finds no key or the whole of one, never a half-written file.
// False when another key got there first.
bool publishOwnerOnly(const QString& keyFile, const QByteArray& secretKey) {
    // Random bytes give each attempt a draft name of its own, so two stores starting together do
    // not write to the same draft.
    QByteArray suffix(8, '\0');
    randombytes_buf(suffix.data(), suffix.size());
    const QByteArray path = QFile::encodeName(keyFile);
    // The draft lies beside the key file because a hard link cannot cross file systems.
    const QByteArray draft = path + ".new-" + suffix.toHex();
    const int fd = ::open(draft.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The umask can take bits away from the mode given to open; fchmod sets exactly 0600.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        // Saved at once, since close and unlink may overwrite errno.
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(draft.constData());
        }
        throw keyFileError(keyFile, QString::fromLocal8Bit(strerror(error)));
    }
    // A short write counts as a failure, as a partial key is useless.
    const bool written = ::write(fd, secretKey.constData(), secretKey.size()) == secretKey.size();
    // Flushed before it is linked, so the final name is not given to data that has yet to reach
    // the disk.
    const bool synced = written && ::fsync(fd) == 0;
    ::close(fd);
    // Unlike a rename, link does not replace an existing file: it fails with EEXIST, and the key
    // that came first stays. Removing the draft afterwards only drops the second name of the same
    // file.
    const int linked = synced ? ::link(draft.constData(), path.constData()) : -1;
    const int linkError = errno;
    ::unlink(draft.constData());
    if (!synced) throw keyFileError(keyFile, QStringLiteral("writing failed"));
    if (linked == 0) return true;
    if (linkError == EEXIST) return false;
    throw keyFileError(keyFile, QString::fromLocal8Bit(strerror(linkError)));
}

}  // namespace

// Both buffers get their full size up front because libsodium writes straight into them.
IdentityTokenSigner::IdentityTokenSigner(const QString& keyFile)
    : secretKey_(crypto_sign_SECRETKEYBYTES, '\0'), publicKey_(crypto_sign_PUBLICKEYBYTES, '\0') {
    // A negative result is the only failure; 1 means that libsodium was already initialised.
    if (sodium_init() < 0) throw keyFileError(keyFile, QStringLiteral("libsodium cannot start"));
    auto* pub = reinterpret_cast<unsigned char*>(publicKey_.data());
    // When another store publishes first, publishOwnerOnly returns false and control falls through
    // to the reading below, which replaces the pair made here with the one in the file.
    if (!QFile::exists(keyFile)) {
        crypto_sign_keypair(pub, reinterpret_cast<unsigned char*>(secretKey_.data()));
        if (publishOwnerOnly(keyFile, secretKey_)) return;
    }
    // A key an older version left readable by others is narrowed before use.
    if (!narrowToOwner(keyFile)) throw keyFileError(keyFile, QString::fromLocal8Bit(strerror(errno)));
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) throw keyFileError(keyFile, file.errorString());
    // Asks for one byte more than a key has, so that a file that is too long is noticed as well as
    // one that is too short.
    const QByteArray stored = file.read(crypto_sign_SECRETKEYBYTES + 1);
    if (stored.size() != crypto_sign_SECRETKEYBYTES)
        throw keyFileError(keyFile, QStringLiteral("it holds no Ed25519 key"));
    secretKey_ = stored;
    // The libsodium form of the secret key contains the public key, so the file needs to hold only
    // the one.
    crypto_sign_ed25519_sk_to_pk(pub, reinterpret_cast<const unsigned char*>(secretKey_.constData()));
}

// sodium_memzero is used because a plain memset before the memory is freed may be optimised away.
IdentityTokenSigner::~IdentityTokenSigner() {
    sodium_memzero(secretKey_.data(), secretKey_.size());
}

QString IdentityTokenSigner::sign(const IdentityClaims& claims) const {
    const QJsonObject payload{{"uid", claims.uid},
                              {"email", claims.email},
                              {"email_verified", claims.emailVerified},
                              {"sign_in_provider", claims.signInProvider},
                              {"iat", claims.issuedAt},
                              {"exp", claims.expiresAt}};
    // The signature covers the encoded text, not the JSON, so verify can check the exact bytes it
    // received without having to rebuild the same JSON.
    const QByteArray encodedPayload =
        base64Url::encode(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length pointer may be null because a detached signature has a fixed size.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(encodedPayload.constData()),
                         encodedPayload.size(),
                         reinterpret_cast<const unsigned char*>(secretKey_.constData()));
    return QString::fromLatin1(encodedPayload + '.' + base64Url::encode(signature));
}

IdentityClaims IdentityTokenSigner::verify(const QString& token, qint64 now) const {
    // The dot is not in the base64url alphabet, so a token from sign splits into exactly two
    // parts.
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 2) throw invalidToken(QStringLiteral("is not in the expected form"));
    const auto signature = base64Url::decode(parts[1]);
    // The size must be checked first: the call below takes no signature length and reads
    // crypto_sign_BYTES bytes.
    if (!signature || signature->size() != crypto_sign_BYTES)
        throw invalidToken(QStringLiteral("has no readable signature"));
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->constData()),
                                    reinterpret_cast<const unsigned char*>(parts[0].constData()),
                                    parts[0].size(),
                                    reinterpret_cast<const unsigned char*>(publicKey_.constData())) != 0)
        throw invalidToken(QStringLiteral("was not signed by this server"));

    // Signed by us, so the payload is ours; still refuse one that lacks a field.
    const auto payloadJson = base64Url::decode(parts[0]);
    // A payload that cannot be decoded or is not an object becomes an empty one, which the loop
    // below refuses.
    const QJsonObject payload = payloadJson ? QJsonDocument::fromJson(*payloadJson).object() : QJsonObject();
    // Only presence is tested. A claim of the wrong type takes its default, so an "exp" written as
    // text becomes 0 and the token counts as expired.
    for (const char* field : {"uid", "email", "email_verified", "sign_in_provider", "iat", "exp"})
        if (!payload.contains(QLatin1String(field))) throw invalidToken(QStringLiteral("lacks a claim"));
    IdentityClaims claims{payload["uid"].toString(),          payload["email"].toString(),
                          payload["email_verified"].toBool(), payload["sign_in_provider"].toString(),
                          payload["iat"].toInteger(),         payload["exp"].toInteger()};
    // The expiry second is already too late: with exp at 4600, a token passes at 4599 and is
    // refused at 4600.
    if (now >= claims.expiresAt)
        throw AccountError(QStringLiteral("expired-token"),
                           QStringLiteral("The identity token has expired."));
    return claims;
}

}  // namespace backend
