#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "engine/date_time.h"
#include "models/expiration_status.h"
#include "models/product_request.h"

// What the request cards show beyond their requests: the client and the
// product a request document does not carry, each read once for each version
// of the request, and the expiry stage, worked out once. A read that fails or
// finds nothing leaves the card with what the request itself holds. One
// object serves a standalone card or a whole list of them.
class RequestCardRecords : public QObject {
    Q_OBJECT
public:
    // How a card came by its client or its product: missing when none is
    // known (a read failed or was refused), deleted when the read found none stored.
    enum class Read { carried, running, found, missing, deleted };
    struct Card {
        // The request, carrying what was read.
        ProductRequest req;
        Read client = Read::carried;
        Read product = Read::carried;
        ExpirationStatus stage = ExpirationStatus::stable;

        bool reading() const { return client == Read::running || product == Read::running; }
    };

    explicit RequestCardRecords(QObject* parent = nullptr);

    // The card of this version of the request; the first ask starts its reads.
    const Card& card(const ProductRequest& req);
    // The card as the request alone gives it, reading nothing.
    static Card carried(const ProductRequest& req, const engine::DateTime& now);
    // Whether some read runs (its cards shimmer meanwhile).
    bool reading() const { return running_ > 0; }
    // How many reads were started, clients and products together.
    int readsStarted() const { return started_; }

    // The time the stages are worked out against; tests fix it.
    std::function<engine::DateTime()> clock = [] { return engine::DateTime::now(); };

signals:
    // A read ended, or the shimmer moved on: the cards are painted again.
    void changed();

private:
    static QString keyOf(const ProductRequest& req);
    QCoro::Task<> readClient(QString key, QString clientId, QString storeId);
    QCoro::Task<> readProduct(QString key, QString productId);
    void readEnded();

    QHash<QString, Card> cards_;
    int running_ = 0;
    int started_ = 0;
    QTimer shimmer_;
};
