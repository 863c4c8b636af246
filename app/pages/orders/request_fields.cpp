/*
 * Builds the list by which two copies of a request are compared and merged field by field: each
 * entry pairs an equality test with a function that copies that field from one request into
 * another. Where a setter or a copy touches neighbouring fields, the entry has its own function
 * that keeps the neighbours apart or carries them along. A second step puts client, product and
 * store records already held onto a request that came without them.
 */
#include "pages/orders/request_fields.h"

namespace {

using Field = RecordField<ProductRequest>;

void takeClient(ProductRequest& into, const ProductRequest& from) {
    // Clearing the client clears the delivery place too; that is a field of its own.
    const SharedOptional<Address> location = into.location;
    // Emptying the client first keeps the old record from staying behind when `from` has an id but
    // no record.
    into.setClient(std::nullopt);
    into.location = location;
    into = into.copyWith(
        {.clientId = from.clientId, .displayName = from.displayName, .phoneNumber = from.phoneNumber});
    // Without a record in `from` the client stays empty, while its id and contact texts have still
    // been taken above.
    if (from.client()) into = into.copyWith({.client = *from.client()});
}

// Flavor and expiry date are entries of their own, so both are held across setProd and put back.
// Otherwise taking another product would also overwrite the user's choice in those two fields.
void takeProduct(ProductRequest& into, const ProductRequest& from) {
    const std::optional<Flavor> flavor = into.flavor;
    const engine::DateTime expiry = into.expirationDate;
    into.setProd(nullptr);
    into.flavor = flavor;
    into.expirationDate = expiry;
    // The price and purchase price come over with the product, as `from` holds them, instead of
    // being worked out again here.
    into = into.copyWith({.currency = from.currency,
                          .price = from.price,
                          .prod = from.prod(),
                          .productId = from.productId,
                          .purchasePrice = from.purchasePrice,
                          .storeId = from.storeId});
}

// A date read back from the store may come in UTC where the form holds local time.
Field sameInstant(const QString& name, engine::DateTime ProductRequest::*member) {
    // 10:00 UTC and 12:00 at two hours ahead are equal here. The member pointer is captured by
    // value, since both functions outlive this call.
    return Field{name,
                 [member](const ProductRequest& a, const ProductRequest& b) {
                     return (a.*member).isAtSameMomentAs(b.*member);
                 },
                 [member](ProductRequest& into, const ProductRequest& from) { into.*member = from.*member; }};
}

}  // namespace

QList<RecordField<ProductRequest>> RequestFields::all() {
    return {
        Field{QStringLiteral("Client"),
              [](const ProductRequest& a, const ProductRequest& b) { return a.clientId == b.clientId; },
              takeClient},
        Field{QStringLiteral("Product"),
              [](const ProductRequest& a, const ProductRequest& b) { return a.productId == b.productId; },
              takeProduct},
        Field::of(QStringLiteral("Flavor"), &ProductRequest::flavor),
        // Numbers compare by amount: a stored 2 is the 2.0 typed here.
        Field{QStringLiteral("Quantity"),
              [](const ProductRequest& a, const ProductRequest& b) {
                  return a.quantity().toDouble() == b.quantity().toDouble();
              },
              [](ProductRequest& into, const ProductRequest& from) {
                  // The price goes along because its tier depends on the quantity; the new amount
                  // alone would keep the old amount's tier.
                  into = into.copyWith({.price = from.price, .quantity = from.quantity()});
              }},
        Field{QStringLiteral("Delivery Price"),
              [](const ProductRequest& a, const ProductRequest& b) {
                  return a.deliveryPrice.toDouble() == b.deliveryPrice.toDouble();
              },
              [](ProductRequest& into, const ProductRequest& from) {
                  into.deliveryPrice = from.deliveryPrice;
              }},
        Field::of(QStringLiteral("Duration min"), &ProductRequest::deliveryDuration),
        sameInstant(QStringLiteral("createdAt"), &ProductRequest::createdAt),
        sameInstant(QStringLiteral("Expiration Date"), &ProductRequest::expirationDate),
        Field::of(QStringLiteral("Delivery Location"), &ProductRequest::location),
        Field::of(QStringLiteral("Discount"), &ProductRequest::discount),
    };
}

ProductRequest RequestFields::withKnownRecords(ProductRequest remote, const ProductRequest& known) {
    // When the ids differ, the client is another one, and the request stays without a record
    // instead of getting the wrong one.
    if (!remote.client() && known.client() && known.client()->id == remote.clientId)
        remote = remote.copyWith({.client = *known.client()});
    if (!remote.prod() && known.prod() && known.prod()->id == remote.productId)
        remote = remote.copyWith({.prod = known.prod()});
    if (!remote.store() && known.store()) remote.setStore(*known.store());
    return remote;
}
