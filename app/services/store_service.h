#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "engine/async/persisted_value.h"
#include "engine/async/stream.h"
#include "engine/async/value_subject.h"
#include "interceptors/cloud_functions_middleware.h"
#include "models/client.h"
#include "models/expiration_status.h"
#include "models/product.h"
#include "models/product_request.h"
#include "models/request_status.h"
#include "models/store.h"
#include "models/user.h"
#include "services/database/database.h"
#include "services/fb_query.h"

// The store the user works in, and the reads and writes of its documents.
// No instances: the values live in the app's services (AppServices), each
// made at its first use there. Refusals fail the returned task with a plain
// std::runtime_error text ("no permission", "no store found", ...).
class StoreService {
public:
    StoreService() = delete;

    static constexpr const char* kStoreIdKey = "storeID";

    static Database db();
    static CloudFunctionsMiddleware& funs();

    // ---- Current store -------------------------------------------------

    // The current store, watched live; no value until the signed-in user and
    // the local choice are known.
    static engine::ValueSubject<std::optional<Store>>& store();
    // The current store id: the local choice while the signed-in user belongs to it.
    static engine::ValueSubject<std::optional<QString>>& storeID();
    static std::optional<QString> storeIDValue();
    // The store chosen on this machine; the empty text chooses none.
    static void changeLocalStoreID(const QString& id);
    // The current store, waiting up to the given seconds for one; absent on
    // time-out or failure (logged, never thrown).
    static QCoro::Task<std::optional<Store>> firstStore(int waitSeconds = 1);
    // The id stored under "storeID" in the local settings; never throws.
    static QCoro::Task<std::optional<QString>> firstStoreIDFromStore();

    // New automatic document ids (nothing is written); the last three are in
    // the current store's collections.
    static QString newStoreID();
    static QString newProductId();
    static QString newClientId();
    static QString getProductRequestNewID();

    // The store document by id, live; a document that cannot be read reaches
    // the listener as an error.
    static engine::Stream<std::optional<Store>> getStoreStream(const QString& storeId);
    static QCoro::Task<std::optional<User>> getUser(QString uid);
    // Merges the store's document; admins only, unless an invitation is being
    // recorded or accepted.
    static QCoro::Task<> updateStore(Store store, bool acceptInvite = false);
    // Writes a new store, owned by the signed-in user, together with the
    // user's record of the membership: both or neither.
    static QCoro::Task<> createStore(Store store);
    // Saves the store together with the signed-in user's record of the
    // membership with the given role: both or neither; admins only.
    static QCoro::Task<> saveStore(Store store, Role role);
    static HttpsCallable deleteStoreFun();
    // Deletes a store the user owns and moves the local choice to the next
    // store. True once the store is gone; a failure before that is shown in
    // an error banner and answers false.
    static QCoro::Task<bool> deleteStore(QString storeId);

    // ---- Products and clients of the current store ---------------------

    // The store's products, live: by name when abc, else newest first.
    static engine::Stream<QList<Product>> productsStream(bool abc = true);
    // One chunk of the paged live product list in the same orders: from
    // `last` on (included), up to `before` (excluded) or at most `limit`
    // products (0: no limit); see ChunkBounds.
    static engine::Stream<QList<Product>> productsChank(bool abc, int limit, std::optional<Product> last,
                                                        std::optional<Product> before = std::nullopt);
    static QCoro::Task<std::optional<Product>> getProductById(QString productId);
    // Read from the server: whether the document exists, and the product it holds.
    static QCoro::Task<std::pair<bool, std::optional<Product>>> isProductExist(QString productId);
    // The product of the current store, live; none while there is no such document.
    static engine::Stream<std::optional<Product>> productStream(const QString& productId);
    // What a product save stored.
    struct SavedProduct {
        // As written: its lots merged with the changes made elsewhere.
        Product product;
        // Lots the editor removed that were taken from elsewhere meanwhile: kept.
        QList<Price> keptLots;
    };
    // Saves a product whose editor read its lots as openedLots; managers only.
    // A new product is created. A stored one is only changed, never made
    // again once deleted (that fails with "This product was deleted"): its
    // lots merge with the stored ones (mergePurchaseLots) and are written with
    // the stock value and quantity made from them while the stored lots are
    // still the ones merged with. When they changed meanwhile the product is
    // read and merged again; after a few such turns the save fails with "This
    // product changed elsewhere, save it again". Never writes the
    // requested-quantity counter, which request saves keep.
    static QCoro::Task<SavedProduct> updateProduct(Product product, QList<Price> openedLots);
    // Also starts the deletion of the product's photos. True once the
    // document is deleted; a refusal or failure is shown in an error banner
    // and answers false, so the caller's page stays.
    static QCoro::Task<bool> deleteProduct(Product product);
    // The sample products of a new store, each with its own copy of its photo.
    static QCoro::Task<> newStoreProducts(Store store);

    // One live page of the store's clients.
    static engine::Stream<QList<Client>> clientsChankStream(FBQuery query);
    static QCoro::Task<std::optional<Client>> getClient(QString clientId,
                                                        std::optional<QString> storeID = std::nullopt);
    static QCoro::Task<std::pair<bool, std::optional<Client>>> isClientExist(QString clientId);
    // The client of the current store, live; none while there is no such document.
    static engine::Stream<std::optional<Client>> clientStream(const QString& clientId);
    // serverTime makes the creation date the server's time (a new client).
    // A client read as stored (neither new nor stamped now) is only changed,
    // never made again once deleted: that fails with "This client was deleted".
    static QCoro::Task<> updateClient(Client client, bool serverTime = false);
    // Also starts the deletion of the client's photo; answers as deleteProduct.
    static QCoro::Task<bool> deleteClient(Client client);

    // ---- Requests of the current store (store_service_requests.cpp and
    // store_service_request_save.cpp) --------------------------------------

    // One live chunk of the current store's requests of a status, newest
    // first: of one client and in one expiry stage when given; from `last` on
    // (included) when it has a date to start at, up to `before` (excluded) or
    // at most `limit` requests (0: no limit); see ChunkBounds. The store and
    // the clock are read now.
    static engine::Stream<QList<ProductRequest>> requestsChank(
        std::optional<QString> clientId, std::optional<ExpirationStatus> expirationStatus, int limit,
        std::optional<ProductRequest> last, RequestStatus status,
        std::optional<ProductRequest> before = std::nullopt);
    // The request, live; nothing without a current store.
    static engine::Stream<ProductRequest> getRequestStream(QString id);
    // The same, with none while no such request is stored (a wrong link, or one deleted since).
    static engine::Stream<std::optional<ProductRequest>> requestLookupStream(QString id);
    // The request with its product, client and store attached; absent when
    // it is missing or unreadable.
    static QCoro::Task<std::optional<ProductRequest>> getRequest(QString id);
    // The requests of the ids, in the database's order, with what is attached as getRequest.
    static QCoro::Task<QList<ProductRequest>> getRequestsWithIDs(QStringList ids);

    // The dates a save stamps with the server's time, and the older request
    // a new one renews.
    struct UpdateReqFlags {
        bool acceptDate = false;
        bool createdAtNow = false;
        bool doneDate = false;
        bool refusedDate = false;
        std::optional<QString> renewId{};
    };
    // Saves the request in one batch with its product's counter of requested
    // quantity; managers only. `previous` is the request as the caller read
    // it: only what the caller changed is written, and only while the stored
    // request still has the status it saw (else "This request has already
    // moved on"). Finishing takes the quantity off a lot of the product as
    // stored now, with the figures made from the lots, read again and retried
    // while another computer changes the lots meanwhile; no other save writes
    // the stock. A finished request keeps its product and quantity. A stored
    // request whose product was deleted is saved without touching any
    // product. A request moved to another product moves its quantity from the
    // old product's counter to the new one's.
    static QCoro::Task<> updateReq(std::optional<ProductRequest> previous, ProductRequest req,
                                   UpdateReqFlags flags);
    static QCoro::Task<> updateReq(std::optional<ProductRequest> previous, ProductRequest req) {
        return updateReq(std::move(previous), std::move(req), UpdateReqFlags{});
    }
    // True once the document is deleted; a refusal or failure is shown in an
    // error banner and answers false, so the caller's page stays.
    static QCoro::Task<bool> deleteReq(ProductRequest req);

private:
    // The store's document as a store write sets it: the creation time is
    // stamped when no readable store with one is stored.
    static QCoro::Task<QVariantMap> storeWrite(Store store);
    // The local choice, kept under "storeID".
    static engine::PersistedValue<std::optional<QString>>& _storeID();
    // The signed-in user, repeats of the same user and store ids dropped.
    static engine::Stream<std::optional<User>> userChangeStoreStream();
};
