#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "models/json_map.h"

// The barcode printed on a product, as the product document keeps it (the
// scanner's reading of a code is Barcode, in barcode.h).
struct BarCode {
    QString value;
    std::optional<QString> format{};  // the symbology name

    static BarCode fromJson(const QVariantMap& map);
    JsonMap json() const;

    bool operator==(const BarCode&) const = default;
};
