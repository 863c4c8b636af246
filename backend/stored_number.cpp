/*
 * Finds single values in the CBOR bytes of a stored document by moving a cursor over them. The
 * cursor enters the map of each path segment, skips the values of other keys and stands on the
 * wanted value, which a reader for numbers, timestamps or texts then decodes. The free functions
 * walk from the start on each call, while StoredFieldReader notes the top-level offsets once per
 * document and falls back on the free functions when it has none. Failure comes back as false or
 * an empty optional, and the cursor is then left wherever it stopped, so it must not be used
 * further.
 */
#include "backend/stored_number.h"

#include <QByteArray>
#include <QFloat16>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <limits>

#include "backend/value_codec.h"

namespace backend {
namespace {

// Deeper than any stored document may nest, so broken bytes cannot recurse far.
constexpr int kMaxCborDepth = 64;

// The order is CBOR's own numbering, 0 to 7: head() casts the top three bits of a byte to it and
// compares ranges.
enum class CborMajor { Unsigned, Negative, Bytes, Text, Array, Map, Tag, Simple };

// The head of one CBOR item: its major type and its argument (a length,
// a count, a value), or an indefinite length.
struct CborHead {
    CborMajor major = CborMajor::Unsigned;
    // The low five bits of the first byte; number() needs them to tell half, single and double
    // floats apart.
    int info = 0;
    quint64 argument = 0;
    // When set, head() has left `argument` alone, so it must not be read as a length.
    bool indefinite = false;
};

// Borrows the bytes, which must outlive the cursor and the views it hands out. `from` must lie
// within them, as it is not checked.
class CborCursor {
public:
    explicit CborCursor(QByteArrayView bytes, qsizetype from = 0)
        : at_(bytes.data() + from), end_(bytes.data() + bytes.size()) {}

    const char* at() const { return at_; }

    // Reads the first byte and the argument behind it. Below 24 the low bits are the argument; 24
    // to 27 announce 1, 2, 4 or 8 bytes, highest first. So 19 01 00 in hex has major type 0 and
    // info 25, hence two bytes, and the argument 256.
    bool head(CborHead& out) {
        if (at_ >= end_) return false;
        const auto initial = static_cast<unsigned char>(*at_++);
        out.major = static_cast<CborMajor>(initial >> 5);
        out.info = initial & 0x1f;
        out.indefinite = false;
        if (out.info < 24) {
            out.argument = quint64(out.info);
            return true;
        }
        if (out.info == 31) {
            out.indefinite = true;
            // Only byte strings, texts, arrays and maps may have no length. The break byte 0xff
            // has major type 7 and is refused here, so loops must test atBreak() before they read
            // a head.
            return out.major >= CborMajor::Bytes && out.major <= CborMajor::Map;
        }
        // 28 to 30 are reserved in CBOR.
        if (out.info > 27) return false;
        const int size = 1 << (out.info - 24);
        if (end_ - at_ < size) return false;
        out.argument = 0;
        for (int i = 0; i < size; ++i)
            out.argument = (out.argument << 8) | static_cast<unsigned char>(at_[i]);
        at_ += size;
        return true;
    }

    // The end of an indefinite-length item.
    bool atBreak() const { return at_ < end_ && static_cast<unsigned char>(*at_) == 0xff; }
    // Checks nothing: call it only when atBreak() has just been true.
    void skipBreak() { ++at_; }

    bool take(quint64 size, QByteArrayView* out = nullptr) {
        // Compared as unsigned numbers before the pointer moves, so a huge length from broken
        // bytes is refused.
        if (quint64(end_ - at_) < size) return false;
        if (out) *out = QByteArrayView(at_, qsizetype(size));
        at_ += size;
        return true;
    }

    // Past one whole item, whatever it holds.
    bool skip(int depth = 0) {
        CborHead item;
        if (depth > kMaxCborDepth || !head(item)) return false;
        switch (item.major) {
            case CborMajor::Bytes:
            case CborMajor::Text:
                if (!item.indefinite) return take(item.argument);
                // At the end of the bytes atBreak() is false and skip() fails for want of a head,
                // so a missing break ends the loop with false.
                while (!atBreak())
                    if (!skip(depth + 1)) return false;
                skipBreak();
                return true;
            case CborMajor::Array:
            case CborMajor::Map: {
                // A map entry is two items, a key and a value.
                const quint64 items = item.major == CborMajor::Map ? 2 : 1;
                if (item.indefinite) {
                    while (!atBreak())
                        for (quint64 i = 0; i < items; ++i)
                            if (!skip(depth + 1)) return false;
                    skipBreak();
                    return true;
                }
                for (quint64 i = 0; i < item.argument * items; ++i)
                    if (!skip(depth + 1)) return false;
                return true;
            }
            case CborMajor::Tag:
                // A tag wraps exactly one item, which goes with it.
                return skip(depth + 1);
            default:
                return true;  // the head held it all
        }
    }

    // A text item's bytes; an indefinite text's chunks joined in `joined`.
    bool text(QByteArrayView& out, QByteArray& joined) {
        CborHead item;
        if (!head(item) || item.major != CborMajor::Text) return false;
        // The view points into the document here and `joined` stays untouched, which
        // StoredFieldReader::index relies on. For a text in chunks it points into `joined`, which
        // must then outlive it.
        if (!item.indefinite) return take(item.argument, &out);
        joined.clear();
        while (!atBreak()) {
            CborHead chunk;
            QByteArrayView part;
            // Chunks must be texts of known length, so they cannot nest.
            if (!head(chunk) || chunk.major != CborMajor::Text || chunk.indefinite ||
                !take(chunk.argument, &part))
                return false;
            joined += part;
        }
        skipBreak();
        out = joined;
        return true;
    }

    std::optional<StoredNumber> number() {
        CborHead item;
        if (!head(item)) return std::nullopt;
        constexpr auto kLargest = quint64(std::numeric_limits<qint64>::max());
        switch (item.major) {
            case CborMajor::Unsigned:
                // Above the largest qint64 the value turns into a double and may lose its last
                // digits.
                if (item.argument > kLargest) return static_cast<double>(item.argument);
                return static_cast<qint64>(item.argument);
            case CborMajor::Negative:  // -1 - n
                if (item.argument > kLargest) return -1.0 - static_cast<double>(item.argument);
                // Hex 38 63 has the argument 99 and gives -100. The largest argument let through,
                // 2^63 - 1, gives exactly the smallest qint64, so nothing overflows.
                return -1 - static_cast<qint64>(item.argument);
            case CborMajor::Simple:
                if (item.info == 25) {
                    const auto bits = static_cast<quint16>(item.argument);
                    qfloat16 half;
                    // Copies the bits and does not convert the number: 0x3c00 is 1.0 as a half
                    // float, not 15360.
                    std::memcpy(static_cast<void*>(&half), &bits, sizeof bits);
                    return static_cast<double>(half);
                }
                if (item.info == 26) return static_cast<double>(std::bit_cast<float>(quint32(item.argument)));
                if (item.info == 27) return std::bit_cast<double>(item.argument);
                return std::nullopt;
            default:
                return std::nullopt;  // texts, booleans, null, and tagged values such as timestamps
        }
    }

private:
    const char* at_;
    const char* end_;
};

// Moves the cursor onto the value of `key` in the map it stands on.
bool enterStoredField(CborCursor& cursor, QByteArrayView key) {
    CborHead map;
    if (!cursor.head(map) || map.major != CborMajor::Map) return false;
    QByteArray joined;
    // A map of known size ends by count, an indefinite one at its break. If a key occurs twice,
    // the first one wins.
    for (quint64 i = 0; map.indefinite ? !cursor.atBreak() : i < map.argument; ++i) {
        QByteArrayView name;
        if (!cursor.text(name, joined)) return false;  // the stored form keys maps by text only
        if (name == key) return true;
        if (!cursor.skip()) return false;
    }
    return false;
}

// Moves the cursor onto the value at a field path ("paid.amount") of the stored document.
bool enterStoredPath(CborCursor& cursor, QByteArrayView fieldPath) {
    qsizetype from = 0;
    while (true) {
        // For "paid.amount" the first round finds the dot at 4 and enters "paid"; the second
        // starts at 5, finds no dot and ends on "amount". A value on the way that is not a map
        // fails in enterStoredField.
        const qsizetype dot = fieldPath.indexOf('.', from);
        const QByteArrayView segment = fieldPath.sliced(from, (dot < 0 ? fieldPath.size() : dot) - from);
        if (!enterStoredField(cursor, segment)) return false;
        if (dot < 0) return true;
        from = dot + 1;
    }
}

std::optional<qint64> timestampOf(CborCursor& cursor) {
    CborHead tag;
    if (!cursor.head(tag) || tag.major != CborMajor::Tag || tag.argument != ValueCodec::kTimestampTag)
        return std::nullopt;
    const std::optional<StoredNumber> microseconds = cursor.number();
    // A double under the tag, whether a float or an integer beyond 64 bits, is no timestamp.
    if (!microseconds || !std::holds_alternative<qint64>(*microseconds)) return std::nullopt;
    return std::get<qint64>(*microseconds);
}

std::optional<QByteArray> textOf(CborCursor& cursor) {
    QByteArrayView text;
    QByteArray joined;
    if (!cursor.text(text, joined)) return std::nullopt;
    // Copied, because the view may point into the local `joined`.
    return text.toByteArray();
}

}  // namespace

std::optional<StoredNumber> storedNumberAt(QByteArrayView stored, QByteArrayView fieldPath) {
    CborCursor cursor(stored);
    if (!enterStoredPath(cursor, fieldPath)) return std::nullopt;
    return cursor.number();
}

std::optional<qint64> storedTimestampAt(QByteArrayView stored, QByteArrayView fieldPath) {
    CborCursor cursor(stored);
    if (!enterStoredPath(cursor, fieldPath)) return std::nullopt;
    return timestampOf(cursor);
}

std::optional<QByteArray> storedTextAt(QByteArrayView stored, QByteArrayView fieldPath) {
    CborCursor cursor(stored);
    if (!enterStoredPath(cursor, fieldPath)) return std::nullopt;
    return textOf(cursor);
}

qsizetype StoredFieldReader::valueAt(QByteArrayView stored, QByteArrayView fieldPath) {
    // Compares the bytes and not the address, so a buffer reused for another document is noticed.
    if (stored != QByteArrayView(document_)) index(stored);
    const qsizetype dot = fieldPath.indexOf('.');
    const QByteArrayView first = dot < 0 ? fieldPath : fieldPath.first(dot);
    for (const auto& [key, offset] : fields_) {
        if (key != first) continue;
        if (dot < 0) return offset;
        // The index covers the top level only; the rest of the path is walked from the map under
        // its first key.
        CborCursor cursor(document_, offset);
        if (!enterStoredPath(cursor, fieldPath.sliced(dot + 1))) return -1;
        return cursor.at() - document_.constData();
    }
    return -1;
}

void StoredFieldReader::index(QByteArrayView stored) {
    // The keys in fields_ are views, so they need a copy that outlives the caller's buffer. The
    // old views are cleared before anything reads them.
    document_ = stored.toByteArray();
    fields_.clear();
    CborCursor cursor(document_);
    CborHead map;
    if (!cursor.head(map) || map.major != CborMajor::Map) return;
    QByteArray joined;
    for (quint64 i = 0; map.indefinite ? !cursor.atBreak() : i < map.argument; ++i) {
        QByteArrayView name;
        // A key in chunks has no place of its own to point at: such rare
        // documents are walked field by field instead.
        if (!cursor.text(name, joined) || !joined.isEmpty()) return fields_.clear();
        // For the bytes a1 61 61 05, the map {"a": 5}, this notes "a" with offset 3, where the 5
        // starts.
        fields_.emplace_back(name, cursor.at() - document_.constData());
        // When a value is broken, the fields found up to and including it stay in the index.
        if (!cursor.skip()) return;
    }
}

std::optional<StoredNumber> StoredFieldReader::numberAt(QByteArrayView stored, QByteArrayView fieldPath) {
    const qsizetype at = valueAt(stored, fieldPath);
    // With an index, -1 means that the path is not there. Without one it says nothing, so the
    // document is walked from its start; timestampAt and textAt do the same.
    if (at < 0) return fields_.empty() ? storedNumberAt(stored, fieldPath) : std::nullopt;
    CborCursor cursor(document_, at);
    return cursor.number();
}

std::optional<qint64> StoredFieldReader::timestampAt(QByteArrayView stored, QByteArrayView fieldPath) {
    const qsizetype at = valueAt(stored, fieldPath);
    if (at < 0) return fields_.empty() ? storedTimestampAt(stored, fieldPath) : std::nullopt;
    CborCursor cursor(document_, at);
    return timestampOf(cursor);
}

std::optional<QByteArray> StoredFieldReader::textAt(QByteArrayView stored, QByteArrayView fieldPath) {
    const qsizetype at = valueAt(stored, fieldPath);
    if (at < 0) return fields_.empty() ? storedTextAt(stored, fieldPath) : std::nullopt;
    CborCursor cursor(document_, at);
    return textOf(cursor);
}

}  // namespace backend
