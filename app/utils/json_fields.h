#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>
#include <stdexcept>

#include "utils/number.h"

// A stored document that does not have the form its model requires.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers of required keys: a missing key or a value of another type fails
// the read with a FormatError naming the key.
namespace json {

// Throws the FormatError that says what the key must hold.
[[noreturn]] void fail(const QString& key, const char* expected);

QString requireString(const QVariantMap& map, const QString& key);
QVariantList requireList(const QVariantMap& map, const QString& key);
QVariantMap asMap(const QVariant& value, const QString& what);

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

// The stored form of a number, keeping its kind.
QVariant toVariant(Number number);

// True when the key is absent or holds an explicit null.
bool isAbsent(const QVariantMap& map, const QString& key);

}  // namespace json
