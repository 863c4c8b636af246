#include "shared/list/request_card_records.h"

#include <QPointer>
#include <memory>

#include "engine/async/detach.h"
#include "services/store_service.h"

namespace {

// How often a shimmering card is painted again.
constexpr int kRequestCardRepaintMs = 50;

}  // namespace

RequestCardRecords::RequestCardRecords(QObject* parent) : QObject(parent) {
    shimmer_.setInterval(kRequestCardRepaintMs);
    connect(&shimmer_, &QTimer::timeout, this, &RequestCardRecords::changed);
}

QString RequestCardRecords::keyOf(const ProductRequest& req) {
    // A changed request is a new card, which reads again.
    return req.id + u':' + QString::number(req.deepHashCode());
}

RequestCardRecords::Card RequestCardRecords::carried(const ProductRequest& req, const engine::DateTime& now) {
    Card card{.req = req, .stage = ExpirationStatus::status(req.expirationDate, now)};
    card.client = req.client() ? Read::carried : Read::missing;
    card.product = req.prod() ? Read::carried : Read::missing;
    return card;
}

const RequestCardRecords::Card& RequestCardRecords::card(const ProductRequest& req) {
    const QString key = keyOf(req);
    if (auto found = cards_.constFind(key); found != cards_.constEnd()) return *found;
    Card card = carried(req, clock());
    // A request that names no record has nothing to read.
    if (card.client == Read::missing && !req.clientId.isEmpty()) card.client = Read::running;
    if (card.product == Read::missing && !req.productId.isEmpty()) card.product = Read::running;
    const bool readClientNow = card.client == Read::running;
    const bool readProductNow = card.product == Read::running;
    cards_.insert(key, std::move(card));
    // Started once stored: a read that ends at once finds its card.
    if (readClientNow) engine::detach(readClient(key, req.clientId, req.storeId));
    if (readProductNow) engine::detach(readProduct(key, req.productId));
    return *cards_.constFind(key);
}

QCoro::Task<> RequestCardRecords::readClient(QString key, QString clientId, QString storeId) {
    QPointer<RequestCardRecords> self(this);
    ++running_;
    ++started_;
    shimmer_.start();
    std::optional<Client> client;
    bool answered = false;
    try {
        auto reading = StoreService::getClient(
            clientId, storeId.isEmpty() ? std::nullopt : std::optional<QString>(storeId));
        client = co_await std::move(reading);
        answered = true;
    } catch (...) {
        // A refused or failed read shows the request's own name: the card stays usable.
    }
    if (!self) co_return;
    if (auto card = self->cards_.find(key); card != self->cards_.end()) {
        card->client = client ? Read::found : answered ? Read::deleted : Read::missing;
        if (client) card->req = card->req.copyWith({.client = *client});
    }
    self->readEnded();
}

QCoro::Task<> RequestCardRecords::readProduct(QString key, QString productId) {
    QPointer<RequestCardRecords> self(this);
    ++running_;
    ++started_;
    shimmer_.start();
    std::optional<Product> product;
    bool answered = false;
    try {
        auto reading = StoreService::getProductById(productId);
        product = co_await std::move(reading);
        answered = true;
    } catch (...) {
        // As for the client: the card shows the request's own tier.
    }
    if (!self) co_return;
    if (auto card = self->cards_.find(key); card != self->cards_.end()) {
        card->product = product ? Read::found : answered ? Read::deleted : Read::missing;
        if (product) card->req = card->req.copyWith({.prod = std::make_shared<Product>(*product)});
    }
    self->readEnded();
}

void RequestCardRecords::readEnded() {
    if (--running_ == 0) shimmer_.stop();
    emit changed();
}
