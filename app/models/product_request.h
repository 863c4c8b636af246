#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

#include "engine/date_time.h"
#include "models/address.h"
#include "models/client.h"
#include "models/flavor.h"
#include "models/json_map.h"
#include "models/price.h"
#include "models/product.h"
#include "models/request_sms.h"
#include "models/request_status.h"
#include "models/shared_optional.h"
#include "models/store.h"
#include "models/user.h"
#include "utils/number.h"

// A client's request (order) for a product, as "stores/{storeId}/requests/{id}"
// holds it, with the records it refers to once loaded and the pricing rules
// that pick the tier for a quantity.
class ProductRequest {
public:
    using Duration = std::chrono::microseconds;

    // Stored fields, in the order of the document.
    QString id;
    QString productId;
    QString storeId;
    QString clientId;
    QString autherId;
    Price purchasePrice;  // the purchase lot the request draws on
    QString currency;
    engine::DateTime createdAt = engine::DateTime::now();
    SharedOptional<Address> location;  // delivery place
    RequestStatus status = RequestStatus::pending;
    QString displayName;
    QString phoneNumber;
    double discount = 0.0;
    Price price;        // the sale tier that applies
    double vat = 0.19;  // as a fraction: 0.19 is 19 %
    std::optional<Flavor> flavor;
    bool doneExpiring = false;  // renewed by a newer request
    RequestSMS sms;
    std::optional<Duration> deliveryDuration;
    Number deliveryPrice = 0;
    std::optional<engine::DateTime> acceptDate;
    std::optional<engine::DateTime> doneDate;
    std::optional<engine::DateTime> refusedDate;
    engine::DateTime expirationDate = engine::DateTime::now();

    // Loaded, never stored.
    SharedOptional<User> auther;
    bool isNew = false;

    // Fields a copy may replace; a copy never clears one.
    struct Changes {
        std::optional<engine::DateTime> acceptDate{};
        std::optional<QString> autherId{};
        std::optional<Client> client{};
        std::optional<QString> clientId{};
        std::optional<engine::DateTime> createdAt{};
        std::optional<QString> currency{};
        std::optional<QString> displayName{};
        std::optional<engine::DateTime> doneDate{};
        std::optional<bool> doneExpiring{};
        std::optional<engine::DateTime> expirationDate{};
        std::optional<Flavor> flavor{};
        std::optional<QString> id{};
        std::optional<bool> isNew{};
        std::optional<Address> location{};
        std::optional<QString> phoneNumber{};
        std::optional<Price> price{};
        std::shared_ptr<Product> prod{};
        bool prodForcedNull = false;  // detaches the product, keeping its ids
        std::optional<QString> productId{};
        std::optional<Price> purchasePrice{};
        std::optional<Number> quantity{};
        std::optional<engine::DateTime> refusedDate{};
        std::optional<RequestStatus> status{};
        std::optional<Store> store{};
        std::optional<QString> storeId{};
        std::optional<double> vat{};
    };

    // Throws FormatError when a required key is missing or of another kind, or
    // when a present "discount" or "vat" is not a real.
    static ProductRequest fromJson(const QVariantMap& map);
    // The same with the given signed-in user, which every request read at once
    // then shares; reads no other state, so requests can be read on any thread.
    static ProductRequest fromJson(const QVariantMap& map, SharedOptional<User> auther);
    // The signed-in user that requests read now carry.
    static SharedOptional<User> signedInAuther();
    // A new pending request of the signed-in user in the current store;
    // throws std::runtime_error when nobody is signed in.
    static ProductRequest empty(std::optional<QString> id = std::nullopt);
    // A new request of that user for that client and product, priced for one.
    static ProductRequest fromOtherProperties(const std::optional<User>& user,
                                              const std::optional<Client>& client,
                                              std::shared_ptr<Product> product);

    // The stored form, priced for the current quantity first. Each flag makes
    // the database stamp that date with its clock, also when the date is not
    // set here; without its flag a date that is not set is written null.
    JsonMap json(bool acceptDateNow = false, bool createdAtNow = false, bool doneDateNow = false,
                 bool refusedDateNow = false);
    ProductRequest copyWith(const Changes& changes) const;

    Number quantity() const { return quantity_; }
    // Stores the quantity and picks the tier for it: offers first, else sale
    // tiers; below every threshold, the smallest. Throws std::runtime_error
    // when the product has neither.
    void setQuantity(Number quantity);

    const std::shared_ptr<Product>& prod() const { return prod_; }
    // Takes the product's ids, currency, first available flavor, lot, tier and
    // expiry; nullptr clears them. The product's lots and tiers keep their order.
    void setProd(std::shared_ptr<Product> product);

    const SharedOptional<Client>& client() const { return client_; }
    // Takes the client's id, name and phone, and its extinguisher capacity as
    // the quantity; none clears them and the delivery place.
    void setClient(std::optional<Client> client);

    const SharedOptional<Store>& store() const { return store_; }
    // Kept only when it is the request's store.
    void setStore(std::optional<Store> store);

    // Loads what is missing of the product, client, store and author. The
    // request must outlive the task.
    QCoro::Task<> loadLocals();

    // Totals after pricing the current quantity, computed in decimal and
    // rounded half away from zero to the minor unit.
    double total();
    double totalCost();
    double vatTotal();
    // The total in full with two decimals, as it is charged.
    QString formatedTotal();

    qlonglong smsSent() const { return sms.smsSent(); }
    QString path() const { return QStringLiteral("stores/%1/requests/%2").arg(storeId, id); }
    QString qrUrl() const;
    // "#" and the hash code in upper-case hexadecimal, the same in every run.
    QString displayCode() const;
    // Changes whenever a stored field changes.
    quint64 deepHashCode() const;

    bool operator==(const ProductRequest& other) const { return id == other.id && flavor == other.flavor; }
    // Fixed across runs: FNV-1a of the id, mixed with the flavor's hash.
    quint32 hashCode() const;

private:
    JsonMap storedFields(bool acceptDateNow, bool createdAtNow, bool doneDateNow, bool refusedDateNow) const;

    Number quantity_ = 0;
    std::shared_ptr<Product> prod_;
    // Loaded records are shared between copies: a list of requests holds each once.
    SharedOptional<Client> client_;
    SharedOptional<Store> store_;
};

inline size_t qHash(const ProductRequest& request, size_t seed = 0) {
    return request.hashCode() ^ seed;
}
