#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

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

// The UTF-8 text at a field path, read the same way; none when the field is
// missing or holds anything else.
std::optional<QByteArray> storedTextAt(QByteArrayView stored, QByteArrayView fieldPath);

// The same three reads for the aggregates, which read several fields of each
// document in turn: the top-level fields of the document read last are
// found in one walk and kept until another document comes.
class StoredFieldReader {
public:
    std::optional<StoredNumber> numberAt(QByteArrayView stored, QByteArrayView fieldPath);
    std::optional<qint64> timestampAt(QByteArrayView stored, QByteArrayView fieldPath);
    std::optional<QByteArray> textAt(QByteArrayView stored, QByteArrayView fieldPath);

private:
    // Where the value at the path starts in the kept copy; -1 for none.
    qsizetype valueAt(QByteArrayView stored, QByteArrayView fieldPath);
    void index(QByteArrayView stored);

    QByteArray document_;
    // Each top-level key (a view into document_) and where its value starts;
    // none when the document could not be indexed.
    std::vector<std::pair<QByteArrayView, qsizetype>> fields_;
};

}  // namespace backend
