/*
 * Converts a price to and from its stored map, copies, compares and hashes it, and works out the
 * value for an ordered quantity. That total is added on writing and not read back by fromJson().
 */
#include "models/price.h"

#include <QHash>
#include <cmath>
#include <limits>

#include "extensions/price_formater.h"
#include "models/json_reader.h"
#include "utils/money.h"

Price Price::fromJson(const QVariantMap& map) {
    return Price{.value = json::requireNumber(map, "value"),
                 .quantity = json::requireNumber(map, "quantity"),
                 .unit = json::optionalString(map, "unit")};
}

JsonMap Price::json(std::optional<double> quantity) const {
    JsonMap map{{"value", json::toVariant(value)}, {"quantity", json::toVariant(this->quantity)}};
    if (unit)
        map.insert("unit", *unit);
    else
        map.insertNull("unit");
    // NaN fails the >= 0 test. An unusable quantity only leaves "total" out; the rest of the form
    // is still written.
    const bool usable = quantity && *quantity >= 0 && std::isfinite(*quantity) &&
                        *quantity != std::numeric_limits<double>::max();
    if (usable) map.insert("total", total(*quantity));
    return map;
}

Price Price::copyWith(const Changes& changes) const {
    Price copy = *this;
    if (changes.value) copy.value = *changes.value;
    if (changes.quantity) copy.quantity = *changes.quantity;
    if (changes.unit) copy.unit = changes.unit;
    // Comes after the assignment above so that clearing wins over a given unit.
    if (changes.forceUnitNull) copy.unit.reset();
    return copy;
}

QString Price::formated(const QString& currency, const Translator* localManager) const {
    return PriceFormater::formatFull(currency, value, unit, localManager);
}

bool Price::operator==(const Price& other) const {
    return value.toDouble() == other.value.toDouble() && quantity.toDouble() == other.quantity.toDouble() &&
           unit == other.unit;
}

double Price::total(double quantity) const {
    // The product is rounded once, at the end: 2.5 for a quantity of 4 gives 10.
    return (Money(value) * quantity).rounded().toDouble();
}

// Hashes the same doubles that operator== compares, so equal prices hash alike. A missing unit
// hashes as empty text, though the two are not equal.
size_t qHash(const Price& price, size_t seed) {
    return qHash(price.value.toDouble(), seed) ^ qHash(price.quantity.toDouble(), seed) ^
           qHash(price.unit.value_or(QString()), seed);
}
