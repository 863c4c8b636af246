#pragma once

#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>

#include "engine/date_time.h"
#include "models/role.h"
#include "utils/json_fields.h"

// The readers of stored documents that know the models' own kinds of value.
namespace json {

// A map of id to role name; absent is empty. A name that is no role fails.
std::map<QString, Role> roleMap(const QVariantMap& map, const QString& key);
// The stored form of a role map: id to role name.
QVariantMap roleMapToJson(const std::map<QString, Role>& roles);

// A stored date (timestamp or ISO-8601 text). An absent date reads as now
// unless nullable; a value of another kind fails.
std::optional<engine::DateTime> readDate(const QVariantMap& map, const QString& key, bool nullable = false);

}  // namespace json
