/*
 * Reads typed values out of a QVariantMap by checking the stored type before converting, because
 * QVariant's own conversions would quietly turn the text "12" into a number or a missing value
 * into 0. The required readers look the key up once and call fail() on a mismatch. The optional
 * ones ask isAbsent() first and then hand over to the required reader, so a present value of the
 * wrong type still throws.
 */
#include "utils/json_fields.h"

namespace json {
namespace {

// Both signed widths count, as toLongLong() holds either; bool and the unsigned types do not.
bool isInteger(const QVariant& value) {
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

bool isReal(const QVariant& value) {
    return value.typeId() == QMetaType::Double;
}

}  // namespace

void fail(const QString& key, const char* expected) {
    // With key "price" and "a real number" the text is: "price" must be a real number.
    throw FormatError(QStringLiteral("\"%1\" must be %2").arg(key, QLatin1String(expected)).toStdString());
}

bool isAbsent(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    // Three forms count as absent: no such key, an invalid QVariant, and the nullptr type that
    // Qt's JSON conversion gives for null.
    return found == map.constEnd() || !found->isValid() || found->typeId() == QMetaType::Nullptr;
}

QString requireString(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QString) fail(key, "a text");
    return found->toString();
}

QVariantList requireList(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::QVariantList) fail(key, "a list");
    return found->toList();
}

// The value is already out of its map, so what serves only to name it in the error.
QVariantMap asMap(const QVariant& value, const QString& what) {
    if (value.typeId() != QMetaType::QVariantMap) fail(what, "a map");
    return value.toMap();
}

double requireReal(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    if (found == map.constEnd() || !isReal(*found)) fail(key, "a real number");
    return found->toDouble();
}

qlonglong requireInt(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    if (found == map.constEnd() || !isInteger(*found)) fail(key, "a whole number");
    return found->toLongLong();
}

Number requireNumber(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    if (found != map.constEnd() && isReal(*found)) return found->toDouble();
    if (found != map.constEnd() && isInteger(*found)) return found->toLongLong();
    // fail() never returns, so no value is needed after it.
    fail(key, "a number");
}

bool requireBool(const QVariantMap& map, const QString& key) {
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->typeId() != QMetaType::Bool) fail(key, "true or false");
    return found->toBool();
}

double optionalReal(const QVariantMap& map, const QString& key, double fallback) {
    return isAbsent(map, key) ? fallback : requireReal(map, key);
}

Number optionalNumber(const QVariantMap& map, const QString& key, Number fallback) {
    return isAbsent(map, key) ? fallback : requireNumber(map, key);
}

bool optionalBool(const QVariantMap& map, const QString& key, bool fallback) {
    return isAbsent(map, key) ? fallback : requireBool(map, key);
}

std::optional<QString> optionalString(const QVariantMap& map, const QString& key) {
    if (isAbsent(map, key)) return std::nullopt;
    return requireString(map, key);
}

std::optional<qlonglong> optionalInt(const QVariantMap& map, const QString& key) {
    if (isAbsent(map, key)) return std::nullopt;
    return requireInt(map, key);
}

QVariant toVariant(Number number) {
    // Each branch builds its own QVariant: a conditional over the bare numbers would turn the
    // integer into a double, and requireInt() would then refuse it.
    return number.isInteger() ? QVariant(number.integer()) : QVariant(number.decimal());
}

std::optional<QVariantMap> optionalMap(const QVariantMap& map, const QString& key) {
    if (isAbsent(map, key)) return std::nullopt;
    return asMap(map.value(key), key);
}
}  // namespace json
