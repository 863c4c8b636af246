#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "models/json_map.h"
#include "utils/number.h"

// A variant of a product (a size, a colour, a charge) with its own quantity.
struct Flavor {
    QString name;
    Number quantity = 0;
    bool storedAvailable = false;  // the flag as stored under "available"
    std::optional<QColor> color{};

    struct Changes {
        std::optional<bool> available{};
        std::optional<QColor> color{};
        bool forceNullColor = false;  // clears the colour, whatever colour is given
        std::optional<QString> name{};
        std::optional<Number> quantity{};
    };

    static Flavor fromJson(const QVariantMap& map);
    JsonMap json() const;
    Flavor copyWidth(const Changes& changes) const;

    // Offered only when flagged available and in stock.
    bool available() const { return storedAvailable && quantity.toDouble() > 0; }

    // The same variant: same name and colour, whatever its stock.
    bool operator==(const Flavor& other) const { return name == other.name && color == other.color; }
    // Fixed across runs: the code points of the name plus the colour (25 without one).
    quint32 hashCode() const;
};

inline size_t qHash(const Flavor& flavor, size_t seed = 0) {
    return flavor.hashCode() ^ seed;
}
