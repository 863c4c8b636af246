/*
 * Reads dates and role maps out of stored documents and writes role maps back, reporting a bad
 * value under the key it was found at.
 */
#include "models/json_reader.h"

#include "extensions/my_date_time.h"

namespace json {

std::optional<engine::DateTime> readDate(const QVariantMap& map, const QString& key, bool nullable) {
    try {
        return MyDateTime::toDate(map.value(key), nullable);
    } catch (const std::invalid_argument&) {
        fail(key, "a date");
    }
}

std::map<QString, Role> roleMap(const QVariantMap& map, const QString& key) {
    std::map<QString, Role> roles;
    const auto stored = optionalMap(map, key);
    if (!stored) return roles;
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
        const auto role =
            it->typeId() == QMetaType::QString ? Role::fromString(it->toString()) : std::nullopt;
        // One bad entry fails the whole map, and a value that is not text fails like an unknown
        // name. The key is joined to the id, as in "roles.u1", to show which entry it was.
        if (!role) fail(key + u'.' + it.key(), "a role name");
        roles.emplace(it.key(), *role);
    }
    return roles;
}

QVariantMap roleMapToJson(const std::map<QString, Role>& roles) {
    QVariantMap stored;
    for (const auto& [id, role] : roles) stored.insert(id, role.name());
    return stored;
}

}  // namespace json
