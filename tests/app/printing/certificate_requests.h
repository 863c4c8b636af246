#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <memory>

#include "models/product_request.h"

namespace testing {

// Requests as the printing button hands them over, with their store and
// product attached: "Feu Stop" in Algiers, extinguishers of the brand
// "Sicli", inspected on 15 March 2026 and valid a year.
struct CertificateRequests {
    static Store store() {
        Store store;
        store.id = QStringLiteral("s1");
        store.name = QStringLiteral("Feu Stop");
        store.subName = QStringLiteral("Extinguisher service");
        store.phone = {QStringLiteral("+213555000111"), QStringLiteral("+213770123456")};
        store.email = QStringLiteral("contact@feustop.dz");
        store.address = Address{
            .geopoint = {36.7, 3.1}, .place_id = 7, .display_name = QStringLiteral("Rue Didouche, Alger")};
        return store;
    }

    static ProductRequest request(const QString& id, std::optional<Store> attached = store()) {
        Product product;
        product.id = QStringLiteral("p1");
        product.name = QStringLiteral("ABC powder 6 kg");
        product.brand = QStringLiteral("Sicli");
        product.prices = {Price{.value = 3000, .quantity = 1, .unit = QStringLiteral("kg")}};
        ProductRequest request;
        request.id = id;
        request.storeId = QStringLiteral("s1");
        request.productId = product.id;
        request.clientId = QStringLiteral("c1");
        request.flavor = Flavor{.name = QStringLiteral("ABC powder")};
        request.price.unit = QStringLiteral("kg");
        request.createdAt = engine::DateTime::local(2026, 3, 15, 10);
        request.expirationDate = engine::DateTime::local(2027, 3, 15, 10);
        return request.copyWith({.prod = std::make_shared<Product>(product),
                                 .quantity = Number(6),
                                 .store = std::move(attached)});
    }

    static QList<ProductRequest> many(int count) {
        QList<ProductRequest> requests;
        for (int i = 1; i <= count; ++i) requests << request(QStringLiteral("req-%1").arg(i));
        return requests;
    }
};

// A PDF's text as read aloud: ligatures and Arabic presentation forms undone,
// direction marks left out. Inter draws a hyphen between figures as its own
// raised glyph, which the text layer gives as a blank: dates read "15 03 2026".
inline QString readable(const QString& text) {
    QString plain = text.normalized(QString::NormalizationForm_KC);
    plain.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return plain.simplified();
}

}  // namespace testing
