/*
 * Builds, prices and stores requests for products. setProd and setClient copy ids, names and
 * prices out of the records they are given, so a request can be read without those records.
 * Pricing centres on setQuantity: the totals call it first, and it picks the tier again whenever a
 * product is attached. json relies on this and asks for the total before it collects the fields.
 * loadLocals attaches missing records later without altering the copied fields.
 */
#include "models/product_request.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <compare>
#include <stdexcept>

#include "engine/values/field_value.h"
#include "extensions/calendar_duration.h"
#include "extensions/my_date_time.h"
#include "extensions/price_formater.h"
#include "models/json_reader.h"
#include "models/model_services.h"
#include "utils/app_settings.h"
#include "utils/money.h"
#include "utils/stable_hash.h"

using engine::DateTime;

namespace {

// A copy, largest quantity first; equal quantities keep their order. Sorted
// by the quantity alone, exactly: a rule that took near quantities as equal
// would be no strict order, which the sort needs. The product's own list is
// left as stored, since a request writes its product's lots back.
QList<Price> byQuantity(QList<Price> tiers) {
    // strong_order gives every double a place, NaN included, where a plain comparison would break
    // the ordering the sort requires.
    std::stable_sort(tiers.begin(), tiers.end(), [](const Price& a, const Price& b) {
        return std::strong_order(a.quantity.toDouble(), b.quantity.toDouble()) > 0;
    });
    return tiers;
}

// In a list sorted by byQuantity: the tier with the largest threshold
// the quantity reaches.
std::optional<Price> firstAtMost(const QList<Price>& tiers, double quantity) {
    // The list runs downwards, so the first hit is the largest: with thresholds 10, 5 and 1, a
    // quantity of 7 passes over 10 and takes 5. A quantity of 0.5 gives nothing, and the caller
    // decides.
    for (const Price& tier : tiers)
        if (tier.quantity.toDouble() <= quantity) return tier;
    return std::nullopt;
}

// Lots of 10 and 4 with a quantity of 5 give the lot of 4. With a quantity of 2 neither fits, and
// the loop takes the largest, the 10. Throws for a product without lots.
Price lotFor(const QList<Price>& stored, double quantity) {
    const QList<Price> lots = byQuantity(stored);
    if (auto lot = firstAtMost(lots, quantity)) return *lot;
    for (const Price& lot : lots)
        if (lot.quantity.toDouble() > 0) return lot;
    throw std::runtime_error("No element: the product has no purchase lot in stock");
}

// The tier picked here is provisional: both callers finish with setQuantity, which picks again,
// offers included. What lasts is the exception for a product without sale tiers.
Price tierFor(const QList<Price>& stored, double quantity) {
    const QList<Price> tiers = byQuantity(stored);
    if (tiers.isEmpty()) throw std::runtime_error("No element: the product has no sale tier");
    return firstAtMost(tiers, quantity).value_or(tiers.first());
}

std::optional<Flavor> firstAvailable(const QList<Flavor>& flavors) {
    for (const Flavor& flavor : flavors)
        if (flavor.available()) return flavor;
    return std::nullopt;
}

// The product's validity from now, on the calendar: a year ends on the same date.
DateTime expiryFromNow(const Product& product) {
    return CalendarDuration::addTo(DateTime::now(),
                                   product.expirationDuration.value_or(Product::Duration::zero()));
}

// A status date as written: stamped by the database's clock when the flag is
// set, whether or not this copy holds a date of its own (a caller that only
// asks for the stamp must not store a null); else the date held, or null.
QVariant statusDate(const std::optional<DateTime>& date, bool serverTime) {
    if (serverTime) return QVariant::fromValue(engine::FieldValue::serverTimestamp());
    return date ? MyDateTime::toDB(*date) : QVariant::fromValue(nullptr);
}

}  // namespace

ProductRequest ProductRequest::fromJson(const QVariantMap& map) {
    return fromJson(map, signedInAuther());
}

SharedOptional<User> ProductRequest::signedInAuther() {
    if (!ModelServices::isInstalled()) return std::nullopt;
    return ModelServices::instance().signedInUser();
}

ProductRequest ProductRequest::fromJson(const QVariantMap& map, SharedOptional<User> auther) {
    // The price stands as read: no product is attached yet, so setQuantity has no tiers to pick
    // from. Stored totals are not read, since they are worked out afresh.
    ProductRequest request;
    request.id = json::requireString(map, "id");
    request.productId = json::requireString(map, "productId");
    request.storeId = json::requireString(map, "storeId");
    request.clientId = json::requireString(map, "clientId");
    request.autherId = json::requireString(map, "autherId");
    request.purchasePrice = Price::fromJson(json::asMap(map.value("purchasePrice"), "purchasePrice"));
    request.currency = json::requireString(map, "currency");
    request.createdAt = *json::readDate(map, "createdAt");
    if (!json::isAbsent(map, "location"))
        request.location = Address::fromJson(json::asMap(map.value("location"), "location"));
    request.status = RequestStatus::fromString(json::optionalString(map, "status").value_or(""));
    request.displayName = json::requireString(map, "displayName");
    request.phoneNumber = json::requireString(map, "phoneNumber");
    request.discount = json::optionalReal(map, "discount", 0.0);
    request.price = Price::fromJson(json::asMap(map.value("price"), "price"));
    request.quantity_ = json::requireNumber(map, "quantity");
    request.vat = json::optionalReal(map, "vat", 0.19);
    if (!json::isAbsent(map, "flavor"))
        request.flavor = Flavor::fromJson(json::asMap(map.value("flavor"), "flavor"));
    request.doneExpiring = json::optionalBool(map, "doneExpiring", false);
    request.sms = RequestSMS::fromMap(map);
    if (const auto seconds = json::optionalInt(map, "deliveryDuration"))
        request.deliveryDuration = Duration(*seconds * 1'000'000);
    request.deliveryPrice = json::optionalNumber(map, "deliveryPrice", 0);
    request.acceptDate = json::readDate(map, "acceptDate", true);
    request.doneDate = json::readDate(map, "doneDate", true);
    request.refusedDate = json::readDate(map, "refusedDate", true);
    request.expirationDate = *json::readDate(map, "expirationDate");
    request.auther = std::move(auther);
    return request;
}

ProductRequest ProductRequest::empty(std::optional<QString> id) {
    const ModelServices& services = ModelServices::instance();
    const std::optional<QString> uid = services.signedInUid();
    if (!uid) throw std::runtime_error("no user signed in");
    ProductRequest request;
    request.store_ = services.currentStore();
    request.id = id ? *id : services.newRequestId();
    request.storeId = request.store_ ? request.store_->id : QString();
    request.autherId = *uid;
    // tva is a percentage and vat a fraction: 19 becomes 0.19, the rate also used without a store.
    request.vat = request.store_ ? request.store_->tva / 100 : 0.19;
    request.isNew = true;
    return request;
}

// Starts from empty, so somebody must be signed in even when a user is given, whose id then
// replaces theirs. The client is assigned directly, not through setClient, so its capacity does
// not become the quantity, which stays 1.
ProductRequest ProductRequest::fromOtherProperties(const std::optional<User>& user,
                                                   const std::optional<Client>& client,
                                                   std::shared_ptr<Product> product) {
    ProductRequest request = empty();
    if (client) {
        request.clientId = client->id;
        request.displayName = client->displayName();
        request.phoneNumber = client->phoneNumber;
        request.client_ = client;
    }
    if (user) request.autherId = user->uid;
    request.doneExpiring = false;
    request.quantity_ = 1;
    request.createdAt = DateTime::now();
    request.isNew = true;
    if (product) {
        request.purchasePrice = lotFor(product->purchasePrices, 1);
        request.price = tierFor(product->prices, 1);
        request.productId = product->id;
        request.storeId = product->storeId;
        request.currency = product->currency;
        request.flavor = firstAvailable(product->flavors);
        request.expirationDate = expiryFromNow(*product);
        request.prod_ = std::move(product);
        request.setQuantity(1);
    }
    return request;
}

// Writes the price as it stands, without picking a tier, so the const deepHashCode can use it too.
// The reminder fields are merged at the top level, where fromJson hands the whole map to
// RequestSMS.
JsonMap ProductRequest::storedFields(bool acceptDateNow, bool createdAtNow, bool doneDateNow,
                                     bool refusedDateNow) const {
    const QVariant null = QVariant::fromValue(nullptr);
    const double quantity = quantity_.toDouble();
    JsonMap map{
        {"id", id},
        {"storeId", storeId},
        {"clientId", clientId},
        {"autherId", autherId},
        {"productId", productId},
        {"displayName", displayName},
        {"phoneNumber", phoneNumber},
        {"deliveryDuration",
         deliveryDuration ? QVariant(qlonglong(deliveryDuration->count() / 1'000'000)) : null},
        {"deliveryPrice", json::toVariant(deliveryPrice)},
        {"location", location ? QVariant(location->json().toMap()) : null},
        {"discount", discount},
        {"status", status.name()},
    };
    const JsonMap reminders = sms.json();
    for (const QString& key : reminders.keys()) map.insert(key, reminders.value(key));
    map.insert("acceptDate", statusDate(acceptDate, acceptDateNow));
    map.insert("doneDate", statusDate(doneDate, doneDateNow));
    map.insert("refusedDate", statusDate(refusedDate, refusedDateNow));
    map.insert("expirationDate", MyDateTime::toDB(expirationDate));
    map.insert("createdAt", MyDateTime::toDB(createdAt, createdAtNow));
    map.insert("currency", currency);
    map.insert("purchasePrice", purchasePrice.json(quantity).toMap());
    map.insert("price", price.json(quantity).toMap());
    map.insert("quantity", json::toVariant(quantity_));
    map.insert("flavor", flavor ? QVariant(flavor->json().toMap()) : null);
    map.insert("vat", vat);
    map.insert("doneExpiring", doneExpiring);
    return map;
}

// Not const, because total may replace the price. Were the fields collected first, a quantity that
// had moved to another tier would be stored with the old price beside the new total.
JsonMap ProductRequest::json(bool acceptDateNow, bool createdAtNow, bool doneDateNow, bool refusedDateNow) {
    const double total = this->total();  // prices the quantity before anything is written
    JsonMap map = storedFields(acceptDateNow, createdAtNow, doneDateNow, refusedDateNow);
    map.insert("total", total);
    map.insert("vatTotal", vatTotal());
    map.insert("totalCost", totalCost());
    return map;
}

// Plain replacement with no follow-up: a new quantity picks no tier until a total is asked for,
// and a new prod does not bring its ids or currency along, as setProd does. The copy shares its
// attached product with the original.
ProductRequest ProductRequest::copyWith(const Changes& changes) const {
    ProductRequest copy = *this;
    if (changes.acceptDate) copy.acceptDate = changes.acceptDate;
    if (changes.autherId) copy.autherId = *changes.autherId;
    if (changes.client) copy.client_ = changes.client;
    if (changes.clientId) copy.clientId = *changes.clientId;
    if (changes.createdAt) copy.createdAt = *changes.createdAt;
    if (changes.currency) copy.currency = *changes.currency;
    if (changes.displayName) copy.displayName = *changes.displayName;
    if (changes.doneDate) copy.doneDate = changes.doneDate;
    if (changes.doneExpiring) copy.doneExpiring = *changes.doneExpiring;
    if (changes.expirationDate) copy.expirationDate = *changes.expirationDate;
    if (changes.flavor) copy.flavor = changes.flavor;
    if (changes.id) copy.id = *changes.id;
    if (changes.isNew) copy.isNew = *changes.isNew;
    if (changes.location) copy.location = changes.location;
    if (changes.phoneNumber) copy.phoneNumber = *changes.phoneNumber;
    if (changes.price) copy.price = *changes.price;
    if (changes.prod) copy.prod_ = changes.prod;
    if (changes.prodForcedNull) copy.prod_.reset();
    if (changes.productId) copy.productId = *changes.productId;
    if (changes.purchasePrice) copy.purchasePrice = *changes.purchasePrice;
    if (changes.quantity) copy.quantity_ = *changes.quantity;
    if (changes.refusedDate) copy.refusedDate = changes.refusedDate;
    if (changes.status) copy.status = *changes.status;
    if (changes.store) copy.store_ = changes.store;
    if (changes.storeId) copy.storeId = *changes.storeId;
    if (changes.vat) copy.vat = *changes.vat;
    return copy;
}

// One offer tier is enough to shut out the sale tiers; the lists are not mixed. With tiers at 1, 5
// and 10, a quantity of 7 takes the 5, and 0.5 takes the last in sorted order, the 1. Without a
// product the price is left alone. The quantity is stored before the tiers are checked, so it
// stays changed when this throws.
void ProductRequest::setQuantity(Number quantity) {
    quantity_ = quantity;
    if (!prod_) return;
    const QList<Price> tiers = byQuantity(prod_->offerPrice.isEmpty() ? prod_->prices : prod_->offerPrice);
    if (tiers.isEmpty()) throw std::runtime_error("No element: the product has no offer or sale tier");
    price = firstAtMost(tiers, quantity.toDouble()).value_or(tiers.last());
}

// With nullptr the quantity, expiry date and loaded store stay as they were. Otherwise the lot is
// chosen for the quantity held now; a later setQuantity moves the price but not the lot.
void ProductRequest::setProd(std::shared_ptr<Product> product) {
    if (!product) {
        prod_.reset();
        productId = storeId = currency = QString();
        flavor.reset();
        purchasePrice = price = Price{};
        return;
    }
    // Picked before anything changes, so a product without lots or tiers leaves the request as it was.
    const Price lot = lotFor(product->purchasePrices, quantity_.toDouble());
    const Price tier = tierFor(product->prices, quantity_.toDouble());
    productId = product->id;
    storeId = product->storeId;
    currency = product->currency;
    flavor = firstAvailable(product->flavors);
    purchasePrice = lot;
    price = tier;
    expirationDate = expiryFromNow(*product);
    // Attached before setQuantity, which reads the tiers from prod_ and puts an offer tier in
    // place of the sale tier set above when there are offers.
    prod_ = std::move(product);
    setQuantity(quantity_);
}

// A capacity of 6 becomes a quantity of 6 and picks the tier again. Removing the client leaves
// quantity and price alone.
void ProductRequest::setClient(std::optional<Client> client) {
    if (!client) {
        client_.reset();
        clientId = displayName = phoneNumber = QString();
        location.reset();
        return;
    }
    clientId = client->id;
    displayName = client->displayName();
    phoneNumber = client->phoneNumber;
    const Number capacity = client->fireExtinguisherCapacity;
    client_ = std::move(client);
    // A client without a known capacity leaves the quantity as it was.
    if (capacity.toDouble() > 0) setQuantity(capacity);
}

// A store with another id, or none at all, is ignored without notice, so this cannot detach the
// one held.
void ProductRequest::setStore(std::optional<Store> store) {
    if (store && store->id == storeId) store_ = std::move(store);
}

// Fills only the gaps, one read after another. The product goes straight into prod_, not through
// setProd, so the stored lot, flavor and expiry survive, while the next total picks the price from
// the loaded product's tiers. The task writes to this object after each wait, which is why it must
// stay alive.
QCoro::Task<> ProductRequest::loadLocals() {
    const ModelServices& services = ModelServices::instance();
    if (!prod_) {
        auto reading = services.getProductById(productId);
        const std::optional<Product> product = co_await std::move(reading);
        if (product) prod_ = std::make_shared<Product>(*product);
    }
    if (!client_) {
        auto reading = services.getClient(clientId);
        client_ = co_await std::move(reading);
    }
    if (!store_) store_ = services.currentStore();
    if (!auther) {
        if (services.signedInUid() == autherId) {
            auther = services.signedInUser();
        } else {
            auto reading = services.getUser(autherId);
            auther = co_await std::move(reading);
        }
    }
}

// discount is an amount, not a rate: delivery 10, discount 5 and 3 units at 20 give 10 - 5 + 60 =
// 65.
double ProductRequest::total() {
    setQuantity(quantity_);
    return (Money(deliveryPrice) - discount + Money(price.value) * quantity_).rounded().toDouble();
}

// The same sum with the lot's value in place of the tier's: 3 units at 12 give 10 - 5 + 36 = 41.
double ProductRequest::totalCost() {
    setQuantity(quantity_);
    return (Money(deliveryPrice) - discount + Money(purchasePrice.value) * quantity_).rounded().toDouble();
}

// The total with VAT added, not the tax alone: 65 at 0.19 gives 65 * 1.19 = 77.35. It starts from
// the rounded total, then rounds again.
double ProductRequest::vatTotal() {
    return (Money(total()) * (Money(vat) + 1.0)).rounded().toDouble();
}

QString ProductRequest::formatedTotal() {
    return PriceFormater::formatFull(currency, total());
}

// The store goes into the query because requests are kept under their store. Id r1 in store s1
// ends in "/orders/r1?store=s1".
QString ProductRequest::qrUrl() const {
    QUrl url;
    url.setScheme("https");
    url.setHost(AppSettings::webDomain());
    url.setPath("/orders/" + id);
    url.setQuery(QUrlQuery{{"store", storeId}});
    return url.toString(QUrl::FullyEncoded);
}

// Leading zeros are dropped, so the length varies: a hash of 0x00AB12CD shows as "#AB12CD".
QString ProductRequest::displayCode() const {
    return '#' + QString::number(hashCode(), 16).toUpper();
}

// The flags are off so that the dates held here are hashed; a server-time marker would hide a
// changed date. Totals are left out, being derived from fields that are included.
quint64 ProductRequest::deepHashCode() const {
    return StableHash::ofValue(storedFields(false, false, false, false).toMap());
}

// Built from what operator== compares, id and flavor; no flavor mixes in 0, which leaves the id's
// hash as it is.
quint32 ProductRequest::hashCode() const {
    return StableHash::fnv1a32(id.toUtf8()) ^ (flavor ? flavor->hashCode() : 0u);
}
