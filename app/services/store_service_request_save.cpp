// The save of a request, with the counters and the stock of its product.
//
// Several desks hold copies of one request and of its product, and a live
// update may not have reached a copy yet. So a save writes only what its
// caller changed, and only while the stored request still has the status (and
// the quantity and product its counter step is reckoned from) the caller saw;
// the stock is taken by finishing alone, from the product as stored now, and
// only while its lots are still those read.

#include <stdexcept>

#include "engine/database/database_error.h"
#include "models/json_reader.h"
#include "models/purchase_lots.h"
#include "services/auth_service.h"
#include "services/database/database_field.h"
#include "services/database/document_reference.h"
#include "services/database/write_batch.h"
#include "services/store_service.h"
#include "utils/money.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// How often a Done reads the product again after its lots changed meanwhile.
constexpr int kStockAttempts = 4;

[[noreturn]] void refuseSave(const char* text) {
    throw std::runtime_error(text);
}

bool isFinished(RequestStatus status) {
    return status == RequestStatus::done || status == RequestStatus::refused;
}

// The difference of two quantities as an increment, whole when both are.
QVariant quantityStep(const Number& now, const Number& before) {
    if (now.isInteger() && before.isInteger())
        return DatabaseField::increment(now.integer() - before.integer());
    return DatabaseField::increment((Money(now) - Money(before)).toDouble());
}

bool sameQuantity(const Number& a, const Number& b) {
    return Money(a) == Money(b);
}

QString productPathOf(const QString& storeId, const QString& productId) {
    return u"stores/%1/products/%2"_s.arg(storeId, productId);
}

QCoro::Task<std::optional<QVariantMap>> storedData(QString path) {
    auto reading = StoreService::db().doc(path).get();
    const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
    if (!snapshot.data || snapshot.data->isEmpty()) co_return std::nullopt;
    co_return snapshot.data;
}

// The keys of `next` whose values differ from `before`: what the caller changed.
QVariantMap changedKeys(const QVariantMap& next, const QVariantMap& before) {
    QVariantMap changed;
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value()) changed.insert(it.key(), *it);
    return changed;
}

// What finishing writes into the product: the lots with the quantity taken
// off one of them and the figures made from them, on the condition that the
// lots are still those read; and the lot taken from, as it was.
struct StockTake {
    QVariantMap fields;
    QVariantMap precondition;
    Price lot;
};

StockTake takeStock(const QVariantMap& stored, const Number& quantity) {
    const Product product = Product::fromJson(stored);
    const std::optional<PurchaseLots::Taken> taken = PurchaseLots::take(product.purchasePrices, quantity);
    if (!taken) refuseSave("The product has no purchase price to take the stock from");
    const Product reduced = product.copyWith({.purchasePrices = taken->lots});
    return {{{u"purchasePrices"_s, reduced.json().value(u"purchasePrices"_s)},
             {u"stockValue"_s, reduced.stockValue()},
             {u"quantity"_s, json::toVariant(PurchaseLots::quantity(reduced.purchasePrices))}},
            {{u"purchasePrices"_s, stored.value(u"purchasePrices"_s)}},
            product.purchasePrices.at(taken->lot)};
}

// The cost a Done records is that of the lot it took the stock from, whatever
// lot the request was priced with before, so profit uses the cost taken.
QVariantMap costOfLot(ProductRequest req, const Price& lot) {
    req.purchasePrice = lot;
    const QVariantMap fields = req.json().toMap();
    return {{u"purchasePrice"_s, fields.value(u"purchasePrice"_s)},
            {u"totalCost"_s, fields.value(u"totalCost"_s)}};
}

}  // namespace

QCoro::Task<> StoreService::updateReq(std::optional<ProductRequest> previous, ProductRequest req,
                                      UpdateReqFlags flags) {
    if (req.id.isEmpty()) refuseSave("not valid req");
    const auto current = StoreService::store().value();
    const std::optional<Store> store = current ? *current : std::nullopt;
    const auto signedIn = AuthService::userStream().value();
    const bool managerByUser = signedIn && *signedIn && (*signedIn)->permission();
    if (!store || !managerByUser || !store->permission(Role::manager)) refuseSave("no permission");
    const bool isNew = flags.createdAtNow;
    if (!isNew && !previous) refuseSave("no previous request");
    const bool finishing = flags.doneDate || (req.status == RequestStatus::done && previous &&
                                              previous->status != RequestStatus::done);
    // A request the caller saw finished has had its stock taken or was refused.
    const bool statusMoves =
        !isNew && (req.status != previous->status || flags.acceptDate || flags.doneDate || flags.refusedDate);
    if (statusMoves && isFinished(previous->status)) refuseSave("This request has already moved on");
    const bool productChanged = !isNew && previous->productId != req.productId;
    const bool quantityChanged = !isNew && !sameQuantity(previous->quantity(), req.quantity());
    if (!isNew && isFinished(previous->status) && (productChanged || quantityChanged))
        refuseSave("A finished request's product and quantity can no longer change");

    // A stored request whose product was deleted still moves on, without
    // counters to keep; a save that moves the counter of a product that
    // exists must carry it.
    const QString productPath = productPathOf(req.storeId, req.productId);
    const bool movesCounter = isNew || productChanged || quantityChanged;
    const bool withCounters = movesCounter && req.prod();
    if (!req.prod() && movesCounter) {
        bool withProduct = isNew;
        if (!withProduct) {
            auto checking = storedData(productPath);
            withProduct = (co_await std::move(checking)).has_value();
        }
        if (withProduct) refuseSave("no product found");
    }
    // A request moved to another product takes its quantity off the old
    // product's counter, when that product is still there.
    const QString previousProductPath =
        productChanged ? productPathOf(previous->storeId, previous->productId) : QString();
    bool previousProductStored = false;
    if (productChanged && !previous->productId.isEmpty()) {
        auto checking = storedData(previousProductPath);
        previousProductStored = (co_await std::move(checking)).has_value();
    }

    QVariantMap request = req.json(flags.acceptDate, isNew, flags.doneDate, flags.refusedDate).toMap();
    QVariantMap requestCondition;
    if (!isNew) {
        // The reminders are the messaging service's once the request exists,
        // and what the caller did not change may have changed elsewhere.
        for (const QString& key : req.sms.json().keys()) request.remove(key);
        request = changedKeys(request, previous->json().toMap());
        requestCondition.insert(u"status"_s, previous->status.name());
        // The counter steps are reckoned from the quantity and product seen.
        if (productChanged || quantityChanged) {
            requestCondition.insert(u"quantity"_s, json::toVariant(previous->quantity()));
            requestCondition.insert(u"productId"_s, previous->productId);
        }
    }
    QVariantMap counters;
    if (withCounters) {
        const Number countedBefore = isNew || productChanged ? Number(0) : previous->quantity();
        counters.insert(u"db_quantity"_s, quantityStep(req.quantity(), countedBefore));
    }

    for (int attempt = 1;; ++attempt) {
        // Finishing takes the stock off the product as stored now; a product
        // deleted meanwhile holds the request back no more.
        std::optional<StockTake> stock;
        if (finishing && !req.productId.isEmpty()) {
            auto reading = storedData(productPath);
            const std::optional<QVariantMap> product = co_await std::move(reading);
            if (product) stock = takeStock(*product, req.quantity());
        }
        WriteBatch batch = db().batch();
        if (flags.renewId && !flags.renewId->isEmpty())
            batch.update(db().doc(u"stores/%1/requests/%2"_s.arg(store->id, *flags.renewId)),
                         {{u"doneExpiring"_s, true}});
        if (previousProductStored)
            batch.update(db().doc(previousProductPath),
                         {{u"db_quantity"_s, quantityStep(Number(0), previous->quantity())}});
        QVariantMap productFields = counters;
        if (stock) productFields.insert(stock->fields);
        if (!productFields.isEmpty())
            batch.update(db().doc(productPath), productFields, stock ? stock->precondition : QVariantMap());
        // Stamped in the same write as the take, from the lots as read.
        QVariantMap written = request;
        if (stock) written.insert(costOfLot(req, stock->lot));
        const DocumentReference document = db().doc(req.path());
        if (isNew)
            batch.set(document, written, DocumentReference::SetMode::Merge);
        else if (!written.isEmpty())
            batch.update(document, written, requestCondition);
        bool stale = false;
        try {
            auto committing = batch.commit();
            co_await std::move(committing);
        } catch (const DatabaseError& error) {
            if (error.code() != ErrorCode::FailedPrecondition) throw;
            stale = true;
        }
        if (!stale) co_return;
        // Which copy was stale: the request's, or the product's lots.
        if (!isNew) {
            auto reading = storedData(req.path());
            const std::optional<QVariantMap> stored = co_await std::move(reading);
            if (!stored || stored->value(u"status"_s) != previous->status.name())
                refuseSave("This request has already moved on");
            for (auto it = requestCondition.cbegin(); it != requestCondition.cend(); ++it)
                if (stored->value(it.key()) != *it)
                    refuseSave("This request was changed on another computer");
        }
        if (!stock || attempt == kStockAttempts)
            refuseSave("The product was changed on another computer; please try again");
    }
}
