#include "models/json_reader.h"

namespace json {
namespace {

[[noreturn]] void fail(const QString& key, const char* expected) {
    throw FormatError(QStringLiteral("\"%1\" must be %2").arg(key, QLatin1String(expected)).toStdString());
}

}  // namespace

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

QVariantMap asMap(const QVariant& value, const QString& what) {
    if (value.typeId() != QMetaType::QVariantMap) fail(what, "a map");
    return value.toMap();
}

}  // namespace json
