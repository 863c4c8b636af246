// The requests (orders) of the current store: paged live lists, single and
// grouped reads with what they refer to, and deletion (the save is in
// store_service_request_save.cpp).

#include <chrono>
#include <stdexcept>

#include "engine/database/database_error.h"
#include "engine/error_guard.h"
#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "services/auth_service.h"
#include "services/database/chunk_bounds.h"
#include "services/database/collection_reference.h"
#include "services/database/document_reference.h"
#include "services/service_ui.h"
#include "services/store_service.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using OptionalStore = std::optional<Store>;
using engine::db::FilterOp;
using Days = std::chrono::duration<qint64, std::ratio<86400>>;

// Ends a method whose precondition fails. Being noreturn, it lets the lines after a check rely on
// the checked value. In deleteReq the failure becomes a banner; from the reading methods it
// reaches whoever awaits them.
[[noreturn]] void refuse(const char* text) {
    throw std::runtime_error(text);
}

// Flattens two kinds of nothing, no value held and a held value without a store, into one empty
// result. The result is a copy, so a method keeps the same store across its awaits.
OptionalStore currentStore() {
    const auto current = StoreService::store().value();
    return current ? *current : std::nullopt;
}

QString requestsPath(const QString& storeId) {
    return u"stores/%1/requests"_s.arg(storeId);
}

// The date a list of that status is ordered by, with an expiry stage the expiry date.
QString orderField(RequestStatus status, const std::optional<ExpirationStatus>& stage) {
    // A stage wins over the status, and orderValue must choose the same way: requestsChank
    // compares its value with the field named here.
    return stage ? u"expirationDate"_s : status.dateKey();
}

// The request's value of the order field; unset dates give none.
std::optional<engine::DateTime> orderValue(const ProductRequest& request, RequestStatus status,
                                           const std::optional<ExpirationStatus>& stage) {
    if (stage) return request.expirationDate;
    switch (status) {
        case RequestStatus::pending:
            return request.createdAt;
        case RequestStatus::preparing:
        case RequestStatus::delivering:
            return request.acceptDate;
        case RequestStatus::done:
            return request.doneDate;
        case RequestStatus::refused:
            return request.refusedDate;
    }
    return std::nullopt;
}

// The expiry dates of a stage, as [from, before) from now; a missing bound is
// open. Critical ends one day ahead here, not three as the stage rule says.
std::pair<std::optional<engine::DateTime>, std::optional<engine::DateTime>> stageWindow(
    ExpirationStatus stage, const engine::DateTime& now) {
    // Days are counted as 24 hours from now, not from midnight. With now at 10 March 12:00,
    // warning runs from 17 March 12:00 up to, but without, 24 March 12:00.
    const auto ahead = [&now](int days) { return std::optional(now.add(Days(days))); };
    // Each window starts where the next nearer one ends, so a date falls in exactly one stage. A
    // bound has to be changed in both of its places.
    switch (stage) {
        case ExpirationStatus::stable:
            return {ahead(30), std::nullopt};
        case ExpirationStatus::upcoming:
            return {ahead(14), ahead(30)};
        case ExpirationStatus::warning:
            return {ahead(7), ahead(14)};
        case ExpirationStatus::critical:
            return {ahead(1), ahead(7)};
        case ExpirationStatus::expired:
            return {std::nullopt, ahead(1)};
    }
    return {};
}

// Keeps the order of the documents and skips those without data. A record that fromJson cannot
// read throws out of here and costs the caller the whole list.
QList<ProductRequest> requestsOf(const QList<engine::db::DocumentSnapshot>& documents) {
    QList<ProductRequest> requests;
    for (const auto& document : documents)
        if (document.data) requests << ProductRequest::fromJson(*document.data);
    return requests;
}

// As above, leaving out what cannot be read as a request.
QList<ProductRequest> readableRequestsOf(const QList<engine::db::DocumentSnapshot>& documents) {
    QList<ProductRequest> requests;
    for (const auto& document : documents) {
        try {
            // Read as a list of one, so that a failing record drops only itself: of three with a
            // bad second, the first and third stay.
            requests << requestsOf({document});
        } catch (const FormatError&) {
        }
    }
    return requests;
}

// A record the caller may not read, or that cannot be read as its model,
// counts as not found; other failures reach the caller.
template <class T>
QCoro::Task<std::optional<T>> foundOrAbsent(QCoro::Task<std::optional<T>> reading) {
    std::optional<T> found;
    try {
        // The task's failure is thrown by the await, which is why it stands inside the try.
        found = co_await std::move(reading);
    } catch (const FormatError&) {
    } catch (const engine::db::DatabaseError& error) {
        if (error.code() != engine::db::ErrorCode::PermissionDenied) throw;
    }
    co_return found;
}

// A copy of the request with its product, client and store attached where
// missing; nothing else of it changes (its prices and quantity stay as stored).
QCoro::Task<ProductRequest> withLocals(ProductRequest request, Store store, bool onlyItsOwnStore) {
    ProductRequest::Changes attached;
    // What the request already carries is left alone and costs no read.
    if (!request.prod()) {
        auto reading = foundOrAbsent(StoreService::getProductById(request.productId));
        const std::optional<Product> product = co_await std::move(reading);
        if (product) attached.prod = std::make_shared<Product>(*product);
    }
    if (!request.client()) {
        auto reading = foundOrAbsent(StoreService::getClient(request.clientId));
        attached.client = co_await std::move(reading);
    }
    // getRequest passes false and attaches the store whatever storeId says. getRequestsWithIDs
    // passes true, so a request with storeId "B" read under store "A" gets none.
    if (!request.store() && (!onlyItsOwnStore || store.id == request.storeId)) attached.store = store;
    co_return request.copyWith(attached);
}

}  // namespace

// One live page of a list: filters by status, and by client and expiry stage when given, sorts by
// the order field with the latest date first, then lets boundToChunk apply the limit and the
// bounds taken from last and before.
engine::Stream<QList<ProductRequest>> StoreService::requestsChank(
    std::optional<QString> clientId, std::optional<ExpirationStatus> expirationStatus, int limit,
    std::optional<ProductRequest> last, RequestStatus status, std::optional<ProductRequest> before) {
    const QString field = orderField(status, expirationStatus);
    DatabaseQuery query = db().collection(requestsPath(storeIDValue().value_or(QString())))
                              .where(u"status"_s, FilterOp::Equal, status.name());
    if (clientId) query = query.where(u"clientId"_s, FilterOp::Equal, *clientId);
    if (expirationStatus) {
        // Now is read once, at the call, so the window of a live list does not move with time. The
        // name before hides the parameter only inside this block; boundOf(before) below still
        // takes the request.
        const auto [from, before] = stageWindow(*expirationStatus, engine::DateTime::now());
        if (from) query = query.where(field, FilterOp::GreaterOrEqual, MyDateTime::toDB(*from));
        if (before) query = query.where(field, FilterOp::Less, MyDateTime::toDB(*before));
    }
    query = query.orderBy(field, DatabaseQuery::Direction::Descending);
    // A request without a date in the order field bounds nothing.
    const auto boundOf = [&](const std::optional<ProductRequest>& request) -> std::optional<ChunkBound> {
        if (!request) return std::nullopt;
        const auto value = orderValue(*request, status, expirationStatus);
        if (!value) return std::nullopt;
        // The id goes with the date because two requests can share a date.
        return ChunkBound{MyDateTime::toDB(*value), request->id};
    };
    return boundToChunk(query, {limit, boundOf(last), boundOf(before)})
        .snapshots()
        .map([](const engine::db::QuerySnapshot& snapshot) { return requestsOf(snapshot.documents); });
}

// While the request is absent nothing is sent, so a listener is not told of a deletion;
// requestLookupStream does tell it.
engine::Stream<ProductRequest> StoreService::getRequestStream(QString id) {
    return requestLookupStream(std::move(id))
        .where([](const std::optional<ProductRequest>& req) { return req.has_value(); })
        .map([](const std::optional<ProductRequest>& req) { return *req; });
}

// The store id is read once, at the call, so a later change of store does not move the stream.
// Without an id no document is opened.
engine::Stream<std::optional<ProductRequest>> StoreService::requestLookupStream(QString id) {
    const auto storeId = storeIDValue();
    if (!storeId) return {};
    return db()
        .doc(requestsPath(*storeId) + u'/' + id)
        .snapshots()
        .map([](const engine::db::DocumentSnapshot& snapshot) -> std::optional<ProductRequest> {
            if (!snapshot.data || snapshot.data->isEmpty()) return std::nullopt;
            return ProductRequest::fromJson(*snapshot.data);
        });
}

QCoro::Task<std::optional<ProductRequest>> StoreService::getRequest(QString id) {
    const OptionalStore store = currentStore();
    if (!store) refuse("no store found");
    auto reading = db().doc(requestsPath(store->id) + u'/' + id).get();
    const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
    // Stricter than requestLookupStream: a record without an "id" field is absent too.
    if (!snapshot.data || snapshot.data->isEmpty() || !snapshot.data->contains(u"id"_s))
        co_return std::nullopt;
    std::optional<ProductRequest> stored;
    try {
        stored = ProductRequest::fromJson(*snapshot.data);
    } catch (const FormatError&) {
        // Unreadable: absent, as a missing one.
    }
    if (!stored) co_return std::nullopt;
    auto attaching = withLocals(*stored, *store, false);
    const ProductRequest request = co_await std::move(attaching);
    co_return request;
}

QCoro::Task<QList<ProductRequest>> StoreService::getRequestsWithIDs(QStringList ids) {
    const OptionalStore store = currentStore();
    if (!store) refuse("no store found");
    if (ids.isEmpty()) co_return {};
    auto reading = db().collection(requestsPath(store->id)).whereDocumentId(FilterOp::In, ids).get();
    const QList<engine::db::DocumentSnapshot> documents = co_await std::move(reading);
    QList<ProductRequest> requests;
    // The result follows the order of the documents, not of ids, and may be shorter. Requests are
    // completed one after another: ten without product and client mean up to twenty further reads.
    for (const ProductRequest& stored : readableRequestsOf(documents)) {
        auto attaching = withLocals(stored, *store, true);
        requests << co_await std::move(attaching);
    }
    co_return requests;
}

// Checks the id, the current store and the manager permission, in that order, before it touches
// the database. A refused check and a failed removal both end as an error banner and false, not as
// an exception for the caller.
QCoro::Task<bool> StoreService::deleteReq(ProductRequest req) {
    std::exception_ptr failure;
    try {
        if (req.id.isEmpty()) refuse("not valid request");
        const OptionalStore store = currentStore();
        if (!store) refuse("no store found");
        if (!store->permission(Role::manager)) refuse("no permission");
        auto deleting = db().doc(req.path()).remove();
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return true;
    ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, engine::describeError(failure));
    co_return false;
}
