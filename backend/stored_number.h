#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>
#include <variant>

namespace backend {

using StoredNumber = std::variant<qint64, double>;

// The number at a field path ("total", "paid.amount") of a stored document,
// found by walking its CBOR bytes without decoding anything else; none when
// the field is missing, holds something other than a number (a timestamp, a
// text, a boolean), or the bytes are broken. Integers beyond 64 bits read as
// doubles, as the codec reads them.
std::optional<StoredNumber> storedNumberAt(QByteArrayView stored, QByteArrayView fieldPath);

// The microseconds since the epoch of the timestamp at a field path, read
// the same way; none when the field is missing or holds anything else.
std::optional<qint64> storedTimestampAt(QByteArrayView stored, QByteArrayView fieldPath);

}  // namespace backend
