/*
 * Converts products between stored maps and value objects, builds blank ones and derives figures
 * from them. fromJson reads a map through the json helpers and the list reader here, json writes
 * one back, and copyWith alters a copy, leaving the original alone. Stock has no field of its own:
 * quantity and stockValue add up the purchase lots on each call. Equality and hash both rest on
 * the id, so two copies with different contents count as the same product.
 */
#include "models/product.h"

#include <stdexcept>

#include "extensions/date_formater.h"
#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/model_fields.h"
#include "models/model_services.h"
#include "models/store.h"
#include "utils/money.h"

using fields::orNull;

namespace {

// An absent key gives an empty list, so a document without offers or flavors still loads. The key
// goes to asMap only to label the entry, as in "prices entry".
template <class Record>
QList<Record> readList(const QVariantMap& map, const QString& key) {
    QList<Record> records;
    if (json::isAbsent(map, key)) return records;
    for (const QVariant& entry : json::requireList(map, key))
        records << Record::fromJson(json::asMap(entry, key + " entry"));
    return records;
}

template <class Record>
QVariantList writeList(const QList<Record>& records) {
    QVariantList list;
    for (const Record& record : records) list << record.json().toMap();
    return list;
}

}  // namespace

Product Product::fromJson(const QVariantMap& map) {
    QStringList photos;
    if (!json::isAbsent(map, "photos"))
        for (const QVariant& photo : json::requireList(map, "photos")) {
            // Checked by hand because toString would quietly turn a number such as 12 into the
            // text "12".
            if (photo.typeId() != QMetaType::QString) throw FormatError("\"photos\" must hold texts");
            photos << photo.toString();
        }
    // Stored in whole seconds, held in microseconds: 86400 becomes 86'400'000'000 below, and json
    // divides it back.
    const std::optional<qlonglong> durationSeconds = json::optionalInt(map, "expirationDuration");
    return Product{
        .id = json::requireString(map, "id"),
        .name = json::requireString(map, "name"),
        .storeId = json::requireString(map, "storeId"),
        .currency = json::requireString(map, "currency"),
        .prices = readList<Price>(map, "prices"),
        .purchasePrices = readList<Price>(map, "purchasePrices"),
        .offerPrice = readList<Price>(map, "offerPrice"),
        .createdAt = *json::readDate(map, "createdAt"),
        .photos = photos,
        .flavors = readList<Flavor>(map, "flavors"),
        .isActive = json::optionalBool(map, "isActive", false),
        .barcode = json::isAbsent(map, "barcode")
                       ? std::nullopt
                       : std::optional(BarCode::fromJson(json::asMap(map.value("barcode"), "barcode"))),
        .brand = json::optionalString(map, "brand"),
        .description = json::optionalString(map, "description"),
        .expirationDate = json::readDate(map, "expirationDate", true),
        .expirationDuration =
            durationSeconds ? std::optional(Duration(*durationSeconds * 1'000'000)) : std::nullopt,
        .orderedQuantity = json::optionalNumber(map, "db_quantity", 0),
        .deleted = json::optionalBool(map, "deleted", false),
        .isNew = json::optionalBool(map, "isNew", false),
    };
}

// The selected store's id is required, but its record may not be at hand; the currency then falls
// back to the one given. isNew makes json write the server-time marker for createdAt until the
// flag is cleared.
Product Product::empty(const QString& fallbackCurrency, std::optional<QString> id) {
    ModelServices& services = ModelServices::instance();
    const std::optional<QString> storeId = services.selectedStoreId();
    if (!storeId) throw std::runtime_error("no store selected");
    const std::optional<Store> store = services.currentStore();
    return Product{.id = id.value_or(services.newProductId()),
                   .name = "",
                   .storeId = *storeId,
                   .currency = store ? store->currency : fallbackCurrency,
                   .prices = {Price{}},
                   .purchasePrices = {Price{}},
                   .isActive = true,
                   .isNew = true};
}

// Optional fields without a value are written as explicit nulls, so the set of keys does not vary.
// stockValue is worked out from the lots here, and fromJson does not read it back.
JsonMap Product::json(bool serverTime) const {
    const QVariant null = QVariant::fromValue(nullptr);
    return JsonMap{
        {"id", id},
        {"name", name},
        {"storeId", storeId},
        {"currency", currency},
        {"prices", writeList(prices)},
        {"purchasePrices", writeList(purchasePrices)},
        {"createdAt", MyDateTime::toDB(createdAt, serverTime || isNew)},
        {"photos", QVariantList(photos.cbegin(), photos.cend())},
        {"flavors", writeList(flavors)},
        {"isActive", isActive},
        {"offerPrice", writeList(offerPrice)},
        {"barcode", barcode ? QVariant(barcode->json().toMap()) : null},
        {"brand", orNull(brand)},
        {"description", orNull(description)},
        {"expirationDate", expirationDate ? MyDateTime::toDB(*expirationDate) : null},
        {"expirationDuration",
         expirationDuration ? QVariant(qlonglong(expirationDuration->count() / 1'000'000)) : null},
        {"db_quantity", json::toVariant(orderedQuantity)},
        {"stockValue", stockValue()},
    };
}

// An unset change means keep, so brand and description can be replaced but not cleared this way.
// The two ForcedNull flags are tested after their values, which is what lets them win. id,
// createdAt, barcode and orderedQuantity have no entry in Changes and carry over.
Product Product::copyWith(const Changes& changes) const {
    Product copy = *this;
    if (changes.brand) copy.brand = changes.brand;
    if (changes.currency) copy.currency = *changes.currency;
    if (changes.deleted) copy.deleted = *changes.deleted;
    if (changes.description) copy.description = changes.description;
    if (changes.expirationDate) copy.expirationDate = changes.expirationDate;
    if (changes.expirationDateForcedNull) copy.expirationDate.reset();
    if (changes.expirationDuration) copy.expirationDuration = changes.expirationDuration;
    if (changes.expirationDurationForcedNull) copy.expirationDuration.reset();
    if (changes.flavors) copy.flavors = *changes.flavors;
    if (changes.isActive) copy.isActive = *changes.isActive;
    if (changes.isNew) copy.isNew = *changes.isNew;
    if (changes.name) copy.name = *changes.name;
    if (changes.offerPrice) copy.offerPrice = *changes.offerPrice;
    if (changes.photos) copy.photos = *changes.photos;
    if (changes.prices) copy.prices = *changes.prices;
    if (changes.purchasePrices) copy.purchasePrices = *changes.purchasePrices;
    if (changes.storeId) copy.storeId = *changes.storeId;
    return copy;
}

// Summed in decimal: lots of 0.1 and 0.2 hold 0.3, not the binary sum a little above it.
double Product::quantity() const {
    Money sum;
    for (const Price& lot : purchasePrices) sum += Money(lot.quantity);
    return sum.toDouble();
}

// Money like every amount: each lot's quantity times its value in decimal,
// the sum rounded to the minor unit as the stock-value function adds it up.
double Product::stockValue() const {
    Money sum;
    // Rounding waits until after the loop: two lots worth 0.004 each make 0.008, which rounds to
    // 0.01, while rounding lot by lot would give 0.
    for (const Price& lot : purchasePrices) sum += Money(lot.quantity) * Money(lot.value);
    return sum.rounded().toDouble();
}

std::optional<QString> Product::avatar() const {
    if (photos.isEmpty()) return std::nullopt;
    return photos.first();
}

std::optional<ExpirationStatus> Product::expirStatus() const {
    if (!expirationDate) return std::nullopt;
    return ExpirationStatus::status(*expirationDate);
}

QString Product::expirationDateFormatter() const {
    if (!expirationDate) return QString();
    return DateFormater("d-MM-yyyy", "fr").format(*expirationDate);
}

// The sum is unsigned, so it wraps instead of overflowing. Order does not count: "ab" and "ba"
// both give 97 + 98 = 195, a collision that operator== settles by comparing the ids.
quint32 Product::hashCode() const {
    quint32 sum = 0;
    for (const char32_t codePoint : id.toUcs4()) sum += codePoint;
    return sum;
}
