#pragma once

#include <QByteArray>
#include <optional>

namespace backend::base64Url {

// Unpadded base64url, the form tokens travel in.
inline QByteArray encode(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Nothing when the text is not strict base64url.
inline std::optional<QByteArray> decode(const QByteArray& text) {
    auto result = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return std::move(result.decoded);
}

}  // namespace backend::base64Url
