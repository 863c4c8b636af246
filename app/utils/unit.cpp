/*
 * Builds units and unit groups from decoded maps, reading the fields through the json helpers.
 */
#include "utils/unit.h"

#include "utils/json_fields.h"

Unit Unit::fromMap(const QVariantMap& map) {
    return {json::requireString(map, "name"), json::requireString(map, "symbol")};
}

SubUnit SubUnit::fromMap(const QVariantMap& map) {
    SubUnit group{json::requireString(map, "name"), {}};
    // The group's "value" is a list of maps, each read as a Unit in list order.
    for (const QVariant& unit : json::requireList(map, "value"))
        group.value << Unit::fromMap(json::asMap(unit, "value"));
    return group;
}
