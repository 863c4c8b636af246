#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <optional>

#include "engine/date_time.h"
#include "models/bar_code.h"
#include "models/expiration_status.h"
#include "models/flavor.h"
#include "models/json_map.h"
#include "models/price.h"
#include "utils/number.h"

// An item or service a store sells, as "stores/{storeId}/products/{id}" holds it.
struct Product {
    using Duration = std::chrono::microseconds;

    QString id;
    QString name;
    QString storeId;
    QString currency;               // ISO 4217 code
    QList<Price> prices{};          // sale tiers
    QList<Price> purchasePrices{};  // purchase lots: the stock
    QList<Price> offerPrice{};      // offer tiers, which win over the sale tiers
    engine::DateTime createdAt = engine::DateTime::now();
    QStringList photos{};  // download links
    QList<Flavor> flavors{};
    bool isActive = false;
    std::optional<BarCode> barcode{};
    std::optional<QString> brand{};
    std::optional<QString> description{};
    std::optional<engine::DateTime> expirationDate{};
    std::optional<Duration> expirationDuration{};  // the validity a sale grants
    Number orderedQuantity = 0;                    // raised by request saves, never by the model
    bool deleted = false;
    bool isNew = false;

    // Fields a copy may replace; the flags clear and win over a value given with them.
    struct Changes {
        std::optional<QString> brand{};
        std::optional<QString> currency{};
        std::optional<bool> deleted{};
        std::optional<QString> description{};
        std::optional<engine::DateTime> expirationDate{};
        bool expirationDateForcedNull = false;
        std::optional<Duration> expirationDuration{};
        bool expirationDurationForcedNull = false;
        std::optional<QList<Flavor>> flavors{};
        std::optional<bool> isActive{};
        std::optional<bool> isNew{};
        std::optional<QString> name{};
        std::optional<QList<Price>> offerPrice{};
        std::optional<QStringList> photos{};
        std::optional<QList<Price>> prices{};
        std::optional<QList<Price>> purchasePrices{};
        std::optional<QString> storeId{};
    };

    // Throws FormatError when a required key is missing or of another kind.
    static Product fromJson(const QVariantMap& map);
    // A new product of the selected store, active, with one tier and one lot
    // of value 1; throws std::runtime_error when no store is selected.
    static Product empty(const QString& fallbackCurrency, std::optional<QString> id = std::nullopt);

    // "createdAt" is the server-time marker when serverTime is set or the product is new.
    JsonMap json(bool serverTime = false) const;
    Product copyWith(const Changes& changes) const;

    // Stock quantity and value, from the purchase lots.
    double quantity() const;
    double stockValue() const;
    std::optional<QString> avatar() const;
    QString fullID() const { return storeId + '/' + id; }
    QString path() const { return QStringLiteral("stores/%1/products/%2").arg(storeId, id); }
    std::optional<ExpirationStatus> expirStatus() const;
    // "d-MM-yyyy"; "" without an expiry date.
    QString expirationDateFormatter() const;

    bool operator==(const Product& other) const { return id == other.id; }
    // Fixed across runs: the sum of the code points of the id.
    quint32 hashCode() const;
};

inline size_t qHash(const Product& product, size_t seed = 0) {
    return product.hashCode() ^ seed;
}
