#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "models/json_map.h"
#include "utils/number.h"

class Translator;

// A sale tier, an offer tier or a purchase lot of a product: a unit value in
// the product's currency and a quantity (the smallest ordered quantity a tier
// applies to, or the quantity a lot holds in stock).
struct Price {
    Number value = 1;
    Number quantity = 1;
    std::optional<QString> unit{};  // a unit name of the catalogue

    struct Changes {
        std::optional<Number> value{};
        std::optional<Number> quantity{};
        std::optional<QString> unit{};
        bool forceUnitNull = false;  // clears the unit, whatever unit is given
    };

    static Price fromJson(const QVariantMap& map);
    // With a usable quantity (finite, not negative, not the largest real) the
    // form also carries "total", the value for that quantity.
    JsonMap json(std::optional<double> quantity = std::nullopt) const;
    Price copyWith(const Changes& changes) const;

    // The value for that quantity, in decimal and rounded to the minor unit.
    double total(double quantity) const;
    // The value in full with two decimals and the unit: a price is charged.
    QString formated(const QString& currency, const Translator* localManager = nullptr) const;

    // Numbers compare by amount: a stored 12 equals 12.0.
    bool operator==(const Price& other) const;
};

size_t qHash(const Price& price, size_t seed = 0);
