/*
 * Turns a product's barcode into its document map and back, writing an absent format as an
 * explicit null.
 */
#include "models/bar_code.h"

#include "models/json_reader.h"

BarCode BarCode::fromJson(const QVariantMap& map) {
    return BarCode{.value = json::requireString(map, "value"), .format = json::optionalString(map, "format")};
}

JsonMap BarCode::json() const {
    JsonMap map{{"value", value}};
    if (format)
        map.insert("format", *format);
    else
        map.insertNull("format");
    return map;
}
