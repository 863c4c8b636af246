/*
 * Converts a product variant to and from its stored map, copies it with changes and hashes it.
 * Name, quantity and availability are required when reading, while a colour that is missing or of
 * another kind just leaves the variant without one.
 */
#include "models/flavor.h"

#include "models/json_reader.h"

namespace {

// A whole number is a 32-bit ARGB colour; anything else is no colour.
std::optional<QColor> colorFrom(const QVariant& stored) {
    if (stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Int) return std::nullopt;
    // The mask keeps the low 32 bits, so a colour stored as a negative number still reads:
    // -16777216 becomes 0xFF000000, opaque black.
    return QColor::fromRgba(static_cast<QRgb>(stored.toLongLong() & 0xFFFFFFFF));
}

}  // namespace

Flavor Flavor::fromJson(const QVariantMap& map) {
    return Flavor{.name = json::requireString(map, "name"),
                  .quantity = json::requireNumber(map, "quantity"),
                  .storedAvailable = json::requireBool(map, "available"),
                  .color = colorFrom(map.value("color"))};
}

JsonMap Flavor::json() const {
    JsonMap map{{"name", name}, {"available", storedAvailable}};
    // Written as qlonglong because colorFrom accepts only signed whole numbers; the unsigned
    // rgba() value stored directly would read back as no colour.
    if (color)
        map.insert("color", qlonglong(color->rgba()));
    else
        map.insertNull("color");
    map.insert("quantity", json::toVariant(quantity));
    return map;
}

Flavor Flavor::copyWidth(const Changes& changes) const {
    Flavor copy = *this;
    if (changes.available) copy.storedAvailable = *changes.available;
    if (changes.color) copy.color = changes.color;
    if (changes.forceNullColor) copy.color.reset();
    if (changes.name) copy.name = *changes.name;
    if (changes.quantity) copy.quantity = *changes.quantity;
    return copy;
}

quint32 Flavor::hashCode() const {
    quint32 sum = 0;
    for (const char32_t codePoint : name.toUcs4()) sum += codePoint;
    return sum + (color ? color->rgba() : 25u);
}
