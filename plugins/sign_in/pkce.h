#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace plugins::pkce {

// Random text from the characters a code verifier may hold, drawn from the
// system's cryptographic source: the verifier and the state of a sign-in.
inline QByteArray randomText(int length) {
    static constexpr char unreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QByteArray text(length, Qt::Uninitialized);
    for (char& c : text) c = unreserved[QRandomGenerator::system()->bounded(int(sizeof unreserved - 1))];
    return text;
}

// A fresh code verifier: 64 characters, well inside the allowed 43 to 128.
inline QByteArray newVerifier() {
    return randomText(64);
}

// The S256 challenge: unpadded base64url of the verifier's SHA-256.
inline QByteArray challengeOf(const QByteArray& verifier) {
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace plugins::pkce
