#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <stdexcept>

#include "engine/date_time.h"
#include "extensions/number.h"
#include "models/role.h"

// A stored document that does not have the form its model requires.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers of required keys: a missing key or a value of another type fails
// the read with a FormatError naming the key.
namespace json {

QString requireString(const QVariantMap& map, const QString& key);
QVariantList requireList(const QVariantMap& map, const QString& key);
QVariantMap asMap(const QVariant& value, const QString& what);
// A map of id to role name; absent is empty. A name that is no role fails.
std::map<QString, Role> roleMap(const QVariantMap& map, const QString& key);
// The stored form of a role map: id to role name.
QVariantMap roleMapToJson(const std::map<QString, Role>& roles);

// Numbers keep their kind: a real must be stored as a real (an integer fails),
// an integer as an integer, while a "number" takes either.
double requireReal(const QVariantMap& map, const QString& key);
qlonglong requireInt(const QVariantMap& map, const QString& key);
Number requireNumber(const QVariantMap& map, const QString& key);
bool requireBool(const QVariantMap& map, const QString& key);

// Optional keys: absent or null gives the fallback (or nothing); a value of
// another kind still fails.
double optionalReal(const QVariantMap& map, const QString& key, double fallback);
Number optionalNumber(const QVariantMap& map, const QString& key, Number fallback);
bool optionalBool(const QVariantMap& map, const QString& key, bool fallback);
std::optional<QString> optionalString(const QVariantMap& map, const QString& key);
std::optional<qlonglong> optionalInt(const QVariantMap& map, const QString& key);
std::optional<QVariantMap> optionalMap(const QVariantMap& map, const QString& key);

// A stored date (timestamp or ISO-8601 text). An absent date reads as now
// unless nullable; a value of another kind fails.
std::optional<engine::DateTime> readDate(const QVariantMap& map, const QString& key, bool nullable = false);

// The stored form of a number, keeping its kind.
QVariant toVariant(Number number);

// True when the key is absent or holds an explicit null.
bool isAbsent(const QVariantMap& map, const QString& key);

}  // namespace json
