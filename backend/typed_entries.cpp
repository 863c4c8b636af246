/*
 * Flattens a document into a sorted set of entries, one for each value that is not a map.
 * collect() descends through nested maps and joins their keys with dots, so {a: {b: 1}} yields the
 * path a.b, while an array stays one entry and an empty map yields none. Each entry takes its sort
 * key from ValueCodec and its numeric forms from typedValue().
 */
#include "backend/typed_entries.h"

#include <charconv>
#include <cmath>

#include "backend/value_codec.h"
#include "engine/values/timestamp.h"

namespace backend {
namespace {

// The shortest decimal that reads back as the same real, in fixed form.
QString decimalOf(double number) {
    // Room for every finite double: the largest has 309 digits, and the smallest ones take up to
    // 327 characters with the sign.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    return written.ec == std::errc() ? QString::fromLatin1(buffer, written.ptr - buffer) : QString();
}

void collect(std::set<TypedEntry>& entries, const QVariant& value, const QString& path) {
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            collect(entries, *entry, path.isEmpty() ? entry.key() : path + '.' + entry.key());
        return;
    }
    entries.insert({path, ValueCodec::sortKey(value), typedValue(value)});
}

}  // namespace

TypedValue typedValue(const QVariant& value) {
    TypedValue typed;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            const qint64 whole = value.toLongLong();
            typed.whole = whole;
            typed.number = double(whole);
            typed.decimal = QString::number(whole);
            break;
        }
        case QMetaType::Double:
            // Not a number is no figure, as the embedded store's sums skip it.
            if (!std::isnan(value.toDouble())) {
                typed.number = value.toDouble();
                // An infinity keeps its number but leaves decimal empty, as it has no digits to
                // write.
                if (std::isfinite(value.toDouble())) typed.decimal = decimalOf(value.toDouble());
            }
            break;
        default:
            if (value.typeId() == qMetaTypeId<engine::Timestamp>())
                typed.micros = value.value<engine::Timestamp>().microsecondsSinceEpoch();
            break;
    }
    return typed;
}

std::set<TypedEntry> typedFieldEntries(const QVariantMap& data) {
    std::set<TypedEntry> entries;
    collect(entries, data, QString());
    return entries;
}

}  // namespace backend
