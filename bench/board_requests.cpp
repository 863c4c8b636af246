/*
 * Builds the requests the board benchmarks list and turns a request into the write that stores it.
 * One private builder fills the shared fields around a given time, and the public functions only
 * vary the id, the status and the dates. Those dates carry the ordering: starting accepts lie
 * before those of the done requests, and moved ones a year later. The functions keep no state, so
 * the same arguments give the same request.
 */
#include "bench/board_requests.h"

#include <chrono>

namespace board_requests {

namespace {

const QString kCollection = QStringLiteral("stores/s1/requests");
const engine::DateTime kFirstDate = engine::DateTime::utc(2025, 1, 1);

ProductRequest boardRequest(const QString& id, RequestStatus status, const QString& clientId,
                            const QString& productId, const engine::DateTime& at) {
    ProductRequest made;
    made.id = id;
    made.productId = productId;
    made.storeId = QStringLiteral("s1");
    made.clientId = clientId;
    made.currency = QStringLiteral("DZD");
    // The number after the id's first character: "c7" gives "Client 7", and a tail that is not a
    // number gives "Client 0".
    made.displayName = QStringLiteral("Client %1").arg(clientId.mid(1).toInt());
    made.phoneNumber = QStringLiteral("+213770123456");
    made.status = status;
    made.price = Price{.value = 3000, .quantity = 1};
    made.purchasePrice = Price{.value = 2000, .quantity = 50};
    made.setQuantity(2);
    made.createdAt = at.add(-std::chrono::hours(24));
    made.acceptDate = at.add(-std::chrono::hours(12));
    if (status == RequestStatus::done) made.doneDate = at;
    made.expirationDate = at.add(std::chrono::hours(24 * 365));
    return made;
}

}  // namespace

QString doneId(int i) {
    // Padded to five digits so that ids sort as text in number order: 42 gives "r00042".
    return QStringLiteral("r%1").arg(i, 5, 10, QChar('0'));
}

ProductRequest done(int i, const QString& clientId, const QString& productId) {
    return boardRequest(doneId(i), RequestStatus::done, clientId, productId,
                        kFirstDate.add(std::chrono::minutes(i)));
}

ProductRequest preparing(int i, const QString& clientId, const QString& productId) {
    ProductRequest made =
        boardRequest(QStringLiteral("q%1").arg(i), RequestStatus::preparing, clientId, productId, kFirstDate);
    // Replaces the builder's accept date, 12 hours before kFirstDate, which done request 0 also
    // has. Thirty days back plus i minutes stays below it for small i.
    made.acceptDate = kFirstDate.add(-std::chrono::hours(24 * 30) + std::chrono::minutes(i));
    return made;
}

ProductRequest movedToPreparing(ProductRequest request, int n) {
    request.status = RequestStatus::preparing;
    request.doneDate.reset();
    request.acceptDate = kFirstDate.add(std::chrono::hours(24 * 365) + std::chrono::seconds(n));
    return request;
}

engine::db::Write storing(ProductRequest request) {
    return {engine::db::WriteKind::Set, kCollection + u'/' + request.id, request.json().toMap()};
}

}  // namespace board_requests
