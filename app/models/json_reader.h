#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <stdexcept>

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

}  // namespace json
