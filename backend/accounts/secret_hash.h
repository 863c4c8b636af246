#pragma once

#include <sodium.h>
#include <QByteArray>
#include <QString>

namespace backend {

// What is stored in place of a random secret (refresh token, action code):
// enough to recognise it, useless to present.
inline QByteArray secretHash(const QString& secret) {
    const QByteArray bytes = secret.toLatin1();
    QByteArray hash(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), nullptr, 0);
    return hash;
}

}  // namespace backend
