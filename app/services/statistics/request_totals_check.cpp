#include "services/statistics/request_totals_check.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/database/paths.h"
#include "models/product_request.h"
#include "utils/json_fields.h"
#include "utils/money.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The stored fields the pricing reads (ProductRequest::total, totalCost, vatTotal).
const std::array<QString, 6> kPricedFieldPaths{u"quantity"_s,      u"price.value"_s, u"purchasePrice.value"_s,
                                               u"deliveryPrice"_s, u"discount"_s,    u"vat"_s};

// Whether the stored figure is a number holding the priced decimal. Money
// reads a real as the decimal it is written as, so binary noise far below
// the minor unit is no difference, while 83.325 stored for 83.33 is.
bool holdsPricedFigure(const QVariantMap& document, const QString& key, double priced) {
    const QVariant stored = document.value(key);
    if (stored.typeId() == QMetaType::Double && !std::isfinite(stored.toDouble())) return false;
    try {
        return Money(json::requireNumber(document, key)) == Money(priced);
    } catch (const FormatError&) {
        return false;  // missing, or not a number
    }
}

double finitePriced(double figure) {
    if (!std::isfinite(figure)) throw std::runtime_error("its pricing gives no finite total");
    return figure;
}

}  // namespace

RequestTotalsCheck RequestTotalsCheck::of(const QList<engine::db::DocumentSnapshot>& documents,
                                          const SharedOptional<User>& auther) {
    RequestTotalsCheck check;
    for (const engine::db::DocumentSnapshot& document : documents) {
        if (!document.data) continue;
        const QVariantMap& stored = *document.data;
        QVariantMap priced;
        try {
            ProductRequest request = ProductRequest::fromJson(stored, auther);
            priced.insert(u"total"_s, finitePriced(request.total()));
            priced.insert(u"vatTotal"_s, finitePriced(request.vatTotal()));
            priced.insert(u"totalCost"_s, finitePriced(request.totalCost()));
        } catch (const std::exception& error) {
            check.unreadable.append({document.path, QString::fromUtf8(error.what())});
            continue;
        }
        bool matches = true;
        for (auto figure = priced.cbegin(); figure != priced.cend(); ++figure)
            matches = matches && holdsPricedFigure(stored, figure.key(), figure->toDouble());
        if (matches) continue;

        // The totals found are held too: a save that only adds a priced
        // field that was absent still changes the totals it writes.
        RequestTotalsFix fix{.path = document.path, .totals = priced, .precondition = {}};
        for (const QString& fieldPath : kPricedFieldPaths) {
            if (const auto value = engine::db::valueAtFieldPath(stored, fieldPath))
                fix.precondition.insert(fieldPath, *value);
            else
                fix.heldWhole = false;
        }
        for (auto figure = priced.cbegin(); figure != priced.cend(); ++figure)
            if (stored.contains(figure.key()))
                fix.precondition.insert(figure.key(), stored.value(figure.key()));
        check.fixes.append(std::move(fix));
    }
    return check;
}
