/*
 * Lets SQLite read numbers, texts and time spans out of stored document bytes, convert amounts to
 * minor units and place sort keys in buckets. Missing or unusable input mostly gives NULL, while
 * an amount that does not fit raises an error. The stored functions share one reader per thread,
 * and registerAggregateFunctions has to run on a connection before its statements can name them.
 */
#include "backend/aggregate_functions.h"

#include <sqlite3.h>
#include <QString>
#include <cstring>

#include "backend/minor_units.h"
#include "backend/stored_number.h"
#include "engine/database/database_error.h"

namespace backend {
namespace {

// The figures of an aggregate read several fields of each document in turn,
// on the database's thread.
thread_local StoredFieldReader fieldReader;

// SQLite gives a null pointer for SQL NULL and also for an empty blob, so both end in NULL. Each
// length is asked for after its pointer, because fetching the pointer may convert the value and
// change its size.
void storedNumber(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    const auto* path = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    if (!bytes || !path) return sqlite3_result_null(context);
    const std::optional<StoredNumber> number = fieldReader.numberAt(
        QByteArrayView(bytes, size), QByteArrayView(path, sqlite3_value_bytes(arguments[1])));
    if (!number) return sqlite3_result_null(context);
    if (const auto* integer = std::get_if<qint64>(&*number)) return sqlite3_result_int64(context, *integer);
    sqlite3_result_double(context, std::get<double>(*number));  // NaN becomes NULL
}

void storedText(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(arguments[0]));
    const auto* path = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    if (!bytes || !path) return sqlite3_result_null(context);
    const std::optional<QByteArray> text =
        fieldReader.textAt(QByteArrayView(bytes, sqlite3_value_bytes(arguments[0])),
                           QByteArrayView(path, sqlite3_value_bytes(arguments[1])));
    if (!text) return sqlite3_result_null(context);
    // The text lives in a local that dies on return, so SQLITE_TRANSIENT makes SQLite take its own
    // copy.
    sqlite3_result_text(context, text->constData(), int(text->size()), SQLITE_TRANSIENT);
}

void storedSpan(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(arguments[0]));
    const auto* from = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    const auto* to = reinterpret_cast<const char*>(sqlite3_value_text(arguments[2]));
    if (!bytes || !from || !to) return sqlite3_result_null(context);
    const QByteArrayView stored(bytes, sqlite3_value_bytes(arguments[0]));
    const std::optional<qint64> start =
        fieldReader.timestampAt(stored, QByteArrayView(from, sqlite3_value_bytes(arguments[1])));
    const std::optional<qint64> end =
        fieldReader.timestampAt(stored, QByteArrayView(to, sqlite3_value_bytes(arguments[2])));
    if (!start || !end) return sqlite3_result_null(context);
    qint64 span = 0;
    // The span is negative when the second timestamp is the earlier one. A difference beyond 64
    // bits would be undefined in a plain subtraction, so it gives NULL.
    if (__builtin_sub_overflow(*end, *start, &span)) return sqlite3_result_null(context);
    sqlite3_result_int64(context, span);
}

void minorUnits(sqlite3_context* context, int, sqlite3_value** arguments) {
    const int decimals = sqlite3_value_int(arguments[1]);
    std::optional<qint64> units;
    // Integers keep their own branch because a double loses digits beyond 2^53. Text and blobs
    // fall to the default, where SQLite converts them to a double.
    switch (sqlite3_value_type(arguments[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(context);
        case SQLITE_INTEGER:
            units = minorUnitsOf(qint64(sqlite3_value_int64(arguments[0])), decimals);
            break;
        default:
            units = minorUnitsOf(sqlite3_value_double(arguments[0]), decimals);
            break;
    }
    if (!units) return sqlite3_result_error(context, "An amount is too large to add up in minor units", -1);
    sqlite3_result_int64(context, *units);
}

void bucketOf(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* key = static_cast<const char*>(sqlite3_value_blob(arguments[0]));
    const auto* boundaries = static_cast<const char*>(sqlite3_value_blob(arguments[1]));
    const int keySize = sqlite3_value_bytes(arguments[0]);
    const int width = sqlite3_value_int(arguments[2]);
    // A positive width is needed for the division below, and a key of another length is turned
    // away because memcmp reads exactly width bytes from it.
    if (!key || !boundaries || width <= 0 || keySize != width) return sqlite3_result_null(context);
    const int count = sqlite3_value_bytes(arguments[1]) / width;
    // The first boundary above the key ends its bucket.
    int low = 0;
    int high = count;
    // Boundaries before low are at or below the key, and those from high on are above it. With
    // boundaries 10, 20, 30 and key 20, low goes to 2, then high drops to 2, so the key lands in
    // bucket 1, the one it opens.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (std::memcmp(boundaries + std::ptrdiff_t(middle) * width, key, width) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    // Zero means the key lies before the first boundary; count means it is at or past the last
    // one, which only closes a bucket.
    if (low == 0 || low == count) return sqlite3_result_null(context);
    sqlite3_result_int(context, low - 1);
}

}  // namespace

void registerAggregateFunctions(sqlite3* db) {
    // SQLITE_DETERMINISTIC promises the same answer for the same arguments, so whatever
    // fieldReader keeps between calls must not alter a result.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, "stored_number", 2, flags, nullptr, storedNumber, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "stored_text", 2, flags, nullptr, storedText, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "stored_span", 3, flags, nullptr, storedSpan, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "minor_units", 2, flags, nullptr, minorUnits, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "bucket_of", 3, flags, nullptr, bucketOf, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        throw engine::db::DatabaseError(engine::db::ErrorCode::Internal,
                                        QStringLiteral("The aggregate functions cannot be registered"));
}

}  // namespace backend
