/*
 * Follows the signed-in user's current store and reads and writes its products and clients in the
 * document database. The user's store ids and the locally kept id combine into storeID(), which in
 * turn drives store(); both feeds start on first use and live in the app's CurrentStoreState. The
 * list streams start a new query when the store's id changes, while one-off calls work on the
 * value held at that moment. Writes to products and clients check the role in the store before
 * anything is sent. Deleting a product or client turns a failure into a banner and a false result,
 * where the other writes throw.
 */
#include "services/store_service.h"

#include <QDebug>
#include <chrono>
#include <stdexcept>

#include "engine/async/combine_latest.h"
#include "engine/async/detach.h"
#include "engine/async/first_where.h"
#include "engine/async/within_limit.h"
#include "engine/database/database_error.h"
#include "engine/error_guard.h"
#include "extensions/my_date_time.h"
#include "interceptors/http_error.h"
#include "models/purchase_lots.h"
#include "models/purchase_lots_merge.h"
#include "services/app_services.h"
#include "services/auth_service.h"
#include "services/current_store_state.h"
#include "services/database/chunk_bounds.h"
#include "services/database/collection_reference.h"
#include "services/database/document_reference.h"
#include "services/database/snapshot_decoder.h"
#include "services/database/write_batch.h"
#include "services/resp.h"
#include "services/sample_photos.h"
#include "services/service_ui.h"
#include "services/upload_file_stream.h"
#include "utils/file_logger.h"
#include "utils/json_fields.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using OptionalUser = std::optional<User>;
using OptionalStore = std::optional<Store>;
using OptionalId = std::optional<QString>;

// The store deletion removes every document and file of a store: give it time,
// but never leave the page waiting for good.
constexpr std::chrono::seconds kDeleteStoreLimit{60};

// A refusal of the cloud function, in its own words.
class FunctionFailure : public std::runtime_error {
public:
    // The base class gets the message for what(); the code is kept beside it so that bannerText()
    // can fall back on it when the message is empty.
    FunctionFailure(const QString& code, const QString& message)
        : std::runtime_error(message.toStdString()), code(code), message(message) {}
    QString code;
    QString message;
};

// Without a translator the key itself is returned, so the banner still has some text to show.
QString translated(const QString& key) {
    const auto translator = Translator::current();
    return translator ? translator->translate(key) : key;
}

// The banner text of a failed store deletion: a back-end failure shows its
// message, or its code without one; anything else its text form.
QString bannerText(const std::exception_ptr& error) {
    // Rethrowing is how an exception_ptr is sorted by type. The handlers are tried from top to
    // bottom, so the catch-all has to stay last.
    try {
        std::rethrow_exception(error);
    } catch (const FunctionFailure& failure) {
        return failure.message.isEmpty() ? failure.code : failure.message;
    } catch (const engine::db::DatabaseError& failure) {
        return failure.message().isEmpty() ? failure.codeName() : failure.message();
    } catch (const HttpError& failure) {
        // The function answered with a status of failure and its {"code", "message"}.
        const QVariantMap reply = failure.response() ? failure.response()->data.toMap() : QVariantMap();
        // A reply that is missing or is not a map gives an empty map here. Both texts are then
        // empty, and the exception's own what() is shown.
        const QString message = reply.value(u"message"_s).toString();
        const QString code = reply.value(u"code"_s).toString();
        if (!message.isEmpty()) return message;
        if (!code.isEmpty()) return code;
        return QString::fromStdString(failure.what());
    } catch (const engine::TimeoutError&) {
        return translated(u"store_delete_timeout"_s);
    } catch (...) {
        return engine::describeError(std::current_exception());
    }
}

// Only the number 200 means done; "200" as text does not.
bool isNumber200(const QVariant& code) {
    // A number may arrive as an int, a long long or a double, and comparing as double accepts both
    // 200 and 200.0. A missing code is an invalid variant and ends in the default branch.
    switch (code.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return code.toDouble() == 200;
        default:
            return false;
    }
}

bool sameStoreIds(const User& a, const User& b) {
    // std::equal is given no end for the second range, so the sizes must match before it runs. The
    // ids are then compared pair by pair, and the values stored with them play no part.
    if (a.stores.size() != b.stores.size()) return false;
    return std::equal(a.stores.begin(), a.stores.end(), b.stores.begin(),
                      [](const auto& x, const auto& y) { return x.first == y.first; });
}

// The live store document, absent when it is missing or cannot be read as a
// store. Refused reads are dropped, and so is the end of the watch that
// follows them: the last value stays.
engine::Stream<OptionalStore> watchedStore(const QString& storeId) {
    const engine::Stream<engine::db::DocumentSnapshot> snapshots =
        StoreService::db().doc(u"stores/"_s + storeId).snapshots();
    // Each subscriber gets its own watch on the document. A document that is missing or unreadable
    // is sent on as an absent store, while a refused read sends nothing at all.
    return engine::Stream<OptionalStore>([snapshots](const engine::SinkPtr<OptionalStore>& down) {
        auto upstream = snapshots.subscribe({[down](const engine::db::DocumentSnapshot& snapshot) {
                                                 OptionalStore store;
                                                 if (snapshot.data) {
                                                     try {
                                                         store = Store::fromJson(*snapshot.data);
                                                     } catch (const std::exception&) {
                                                     }
                                                 }
                                                 down->data(store);
                                             },
                                             [](const std::exception_ptr&) {}, [] {}});
        // Ending the downstream side also ends the document watch. Without this, a switch to
        // another store id would leave the old store's watch running.
        down->onEnd([upstream] { upstream->end(); });
    });
}

// An absent value always passes; a present one only when it differs from a
// present one before it.
engine::Stream<OptionalStore> withoutRepeatedStores(const engine::Stream<OptionalStore>& stores) {
    // The predicate says when two neighbours count as the same and the second is dropped. Two
    // equal stores in a row pass once; two absent values in a row pass twice.
    return stores.distinct([](const OptionalStore& previous, const OptionalStore& next) {
        return previous && next && previous->deepCompare(*next);
    });
}

// The current store, passed on only when its id changes; two absent stores count as the same.
engine::Stream<OptionalStore> storeIdChanges() {
    // An edited store with an unchanged id is held back, so the list streams built on this keep
    // their running query instead of starting it again.
    return StoreService::store().stream().distinct([](const OptionalStore& a, const OptionalStore& b) {
        return (!a && !b) || (a && b && a->id == b->id);
    });
}

// Two layers are flattened here: the feed may have no value yet, or its latest value may be an
// absent store. Callers see both as no store. The call also starts the feed if it was not running.
OptionalStore currentStore() {
    const auto current = StoreService::store().value();
    return current ? *current : std::nullopt;
}

// Being noreturn lets it stand as the last statement of a function with a result, as at the end of
// updateProduct().
[[noreturn]] void refuse(const char* text) {
    throw std::runtime_error(text);
}

void showError(const std::exception_ptr& error) {
    ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, bannerText(error));
}

// Not awaited; a deletion that fails shows its own banner.
void startPhotoDeletion(const QString& link) {
    engine::detach(UploadFileStream::delete_(link));
}

// Whether the document of a collection of the current store exists, and the
// model it holds when it has an id. Every read goes to the server: there is no
// local cache to bypass.
template <class Model>
QCoro::Task<std::pair<bool, std::optional<Model>>> existsInCurrentStore(QString collection, QString id) {
    // A missing store is an error, not a "does not exist" answer: the exception reaches the caller
    // when it awaits the task.
    const OptionalId storeId = StoreService::storeIDValue();
    if (!storeId) refuse("no store found");
    auto reading = StoreService::db().doc(u"stores/%1/%2/%3"_s.arg(*storeId, collection, id)).get();
    const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
    std::optional<Model> model;
    if (snapshot.data && snapshot.data->contains(u"id"_s)) model = Model::fromJson(*snapshot.data);
    // The two parts can differ: a document stored without an id field gives true with no model.
    co_return std::pair(snapshot.exists(), model);
}

// The state behind the static values, in the app's services.
CurrentStoreState& current() {
    return AppServices::current().currentStore();
}

}  // namespace

Database StoreService::db() {
    return Database::instance();
}

CloudFunctionsMiddleware& StoreService::funs() {
    return CloudFunctionsMiddleware::instance();
}

engine::PersistedValue<OptionalId>& StoreService::_storeID() {
    return current().localId;
}

engine::Stream<OptionalUser> StoreService::userChangeStoreStream() {
    // A missing user does not compare equal to anything, so a sign-out passes through. For the
    // same user, a change to other fields is dropped as long as the set of store ids stays the
    // same.
    return AuthService::userStream().stream().distinct([](const OptionalUser& a, const OptionalUser& b) {
        return a && b && a->uid == b->uid && sameStoreIds(*a, *b);
    });
}

engine::ValueSubject<OptionalId>& StoreService::storeID() {
    CurrentStoreState& state = current();
    // The first call starts the feed and later calls find it active. Without the test each call
    // would add another listener, and every change would be written to the subject several times.
    if (!state.idFeed.isActive()) {
        auto ids = engine::combineLatest(
            [](const OptionalUser& user, const OptionalId& localId) -> OptionalId {
                // The local id counts only while the signed-in user has a role in that store. With
                // "s1" kept locally and a user who belongs to "s2" alone, the result is no store;
                // an empty local id gives the same.
                if (!user || !localId || localId->isEmpty() || !user->hasStoreRole(*localId))
                    return std::nullopt;
                return localId;
            },
            userChangeStoreStream(), _storeID().stream());
        state.idFeed = ids.listen([subject = state.id](const OptionalId& id) mutable { subject.add(id); });
    }
    return state.id;
}

engine::ValueSubject<OptionalStore>& StoreService::store() {
    CurrentStoreState& state = current();
    // Started once, like the feed of storeID(), which this call starts as well.
    if (!state.storeFeed.isActive()) {
        auto stores = storeID().stream().switchMap([](const OptionalId& id) -> engine::Stream<OptionalStore> {
            // No id must still produce a value: the absent store sent here replaces the previous
            // one after a sign-out. A stream that stayed silent would leave the old store in
            // place.
            if (!id) return engine::Stream<OptionalStore>().startWith(std::nullopt);
            return watchedStore(*id);
        });
        state.storeFeed = withoutRepeatedStores(stores).listen(
            [subject = state.store](const OptionalStore& store) mutable { subject.add(store); });
    }
    return state.store;
}

// Before the feed has delivered its first value this reads as no id, the same as when no store is
// chosen.
OptionalId StoreService::storeIDValue() {
    const auto latest = storeID().value();
    return latest ? *latest : std::nullopt;
}

// An empty text clears the choice. The new id is not checked here; storeID() does that when it
// combines the id with the user, and store() follows from there.
void StoreService::changeLocalStoreID(const QString& id) {
    _storeID().add(id.isEmpty() ? OptionalId() : OptionalId(id));
}

// Gives the current store at once, or waits up to waitSeconds for one to appear. Failures, a
// timed-out wait among them, are logged and end as an absent result, so callers have to test what
// they get.
QCoro::Task<OptionalStore> StoreService::firstStore(int waitSeconds) {
    FileLogger::log(u"StoreService.firstStore started"_s);
    OptionalStore found;
    std::exception_ptr failure;
    try {
        const auto latest = store().value();
        if (latest && *latest) {
            found = *latest;
            FileLogger::log(u"StoreService.firstStore done (sync)"_s);
        } else {
            // Absent stores that arrive during the wait are skipped; the first present one ends
            // it.
            auto waiting = engine::firstWhere<OptionalStore>(
                store().stream(), [](const OptionalStore& s) { return s.has_value(); },
                std::chrono::seconds(waitSeconds));
            found = co_await std::move(waiting);
            FileLogger::log(u"StoreService.firstStore done (async)"_s);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        FileLogger::log(u"StoreService.firstStore error: "_s + engine::describeError(failure));
        co_return std::nullopt;
    }
    co_return found;
}

QCoro::Task<OptionalId> StoreService::firstStoreIDFromStore() {
    FileLogger::log(u"StoreService.firstStoreIDFromStore started"_s);
    OptionalId id;
    try {
        // This reads the id straight from the local preferences. Unlike storeIDValue(), it does
        // not ask whether the signed-in user belongs to that store, and it needs neither the user
        // nor the database.
        id = Resp::firstValueFromSharedPreferences<QString>(QString::fromLatin1(kStoreIdKey));
    } catch (...) {
        FileLogger::log(u"StoreService.firstStoreIDFromStore error: "_s +
                        engine::describeError(std::current_exception()));
        co_return std::nullopt;
    }
    FileLogger::log(u"StoreService.firstStoreIDFromStore done: "_s + id.value_or(u"null"_s));
    co_return id;
}

// The id comes from a document reference made without a name. Nothing is written, so the caller
// can use the id to build its model before saving it.
QString StoreService::newStoreID() {
    return db().collection(u"stores"_s).doc().id();
}

QString StoreService::newProductId() {
    return db().collection(u"stores/%1/products"_s.arg(storeIDValue().value_or(QString()))).doc().id();
}

QString StoreService::newClientId() {
    return db().collection(u"stores/%1/clients"_s.arg(storeIDValue().value_or(QString()))).doc().id();
}

QString StoreService::getProductRequestNewID() {
    return db().collection(u"stores/%1/requests"_s.arg(storeIDValue().value_or(QString()))).doc().id();
}

// Works for a store by id, whether or not it is the current one. Unlike the watch behind store(),
// it has no handler for refused reads or unreadable documents and does not drop repeated values.
engine::Stream<OptionalStore> StoreService::getStoreStream(const QString& storeId) {
    return db().doc(u"stores/"_s + storeId).snapshots().map([](const engine::db::DocumentSnapshot& snapshot) {
        return snapshot.data ? OptionalStore(Store::fromJson(*snapshot.data)) : std::nullopt;
    });
}

QCoro::Task<OptionalUser> StoreService::getUser(QString uid) {
    auto reading = db().doc(u"users/"_s + uid).get();
    const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
    // A record without a uid field is treated like a missing one, so User::fromJson() is not given
    // an empty or partial document of that kind.
    if (!snapshot.data || snapshot.data->isEmpty() || !snapshot.data->contains(u"uid"_s))
        co_return std::nullopt;
    co_return User::fromJson(*snapshot.data);
}

// Builds the fields for a merge and decides whether they carry a creation stamp. That depends on
// what is stored now, so the store is read first. A stored store that already has createdAt is
// written without a new stamp and keeps its date.
QCoro::Task<QVariantMap> StoreService::storeWrite(Store store) {
    auto reading = db().doc(u"stores/"_s + store.id).get();
    const engine::db::DocumentSnapshot existing = co_await std::move(reading);
    // A stored store that cannot be read as one counts as none.
    bool stampCreation = true;
    if (existing.data && !existing.data->isEmpty()) {
        try {
            // Called for its exception alone. When it throws, the next line is skipped and
            // stampCreation stays true.
            Store::fromJson(*existing.data);
            stampCreation = !existing.data->contains(u"createdAt"_s);
        } catch (const std::exception&) {
        }
    }
    const QVariantMap fields = store.json(stampCreation).toMap();
    co_return fields;
}

QCoro::Task<> StoreService::updateStore(Store store, bool acceptInvite) {
    // Accepting an invite skips the role check, so a caller passing acceptInvite vouches for the
    // right to write. Every other update needs the admin permission in the store passed in.
    if (!acceptInvite && !store.permission(Role::admin)) refuse("no permission");
    auto preparing = storeWrite(store);
    const QVariantMap fields = co_await std::move(preparing);
    auto writing = db().doc(u"stores/"_s + store.id).set(fields, DocumentReference::SetMode::Merge);
    co_await std::move(writing);
}

namespace {

// The signed-in user's own record of a membership, as one field of its document.
QVariantMap membershipEntry(const QString& storeId, Role role) {
    // For store "s1" the key is "stores.s1", a path to a single entry. The user's other
    // memberships are not named in the write and so stay as they are.
    return {{u"stores."_s + storeId, role.name()}};
}

}  // namespace

QCoro::Task<> StoreService::createStore(Store store) {
    const std::optional<QString> uid = AuthService::uid();
    if (!uid) throw std::runtime_error("No user found");
    // The membership and the store go into one batch, so that neither is stored without the other.
    // There is no read beforehand as in storeWrite(): the store is new and gets its creation stamp
    // directly.
    WriteBatch batch = db().batch();
    batch.update(db().doc(u"users/"_s + *uid), membershipEntry(store.id, Role::owner));
    batch.set(db().doc(u"stores/"_s + store.id), store.json(true).toMap());
    auto committing = batch.commit();
    co_await std::move(committing);
}

QCoro::Task<> StoreService::saveStore(Store store, Role role) {
    if (!store.permission(Role::admin)) refuse("no permission");
    const std::optional<QString> uid = AuthService::uid();
    if (!uid) throw std::runtime_error("No user found");
    // The stored copy has to be read before the batch is built, because the creation stamp depends
    // on it. The batch then writes the user's role and the merged store in one commit.
    auto preparing = storeWrite(store);
    const QVariantMap fields = co_await std::move(preparing);
    WriteBatch batch = db().batch();
    batch.update(db().doc(u"users/"_s + *uid), membershipEntry(store.id, role));
    batch.set(db().doc(u"stores/"_s + store.id), fields, DocumentReference::SetMode::Merge);
    auto committing = batch.commit();
    co_await std::move(committing);
}

HttpsCallable StoreService::deleteStoreFun() {
    return funs().httpsCallable(u"delete_store"_s, true, HttpMethod::post);
}

QCoro::Task<bool> StoreService::deleteStore(QString storeId) {
    const OptionalStore owned = currentStore();
    // These two refusals are thrown to the caller. Failures inside the try below are shown as a
    // banner instead and give false.
    if (!owned || owned->id != storeId) refuse("no permission, not your store, only owner can delete store");
    if (!owned->permission(Role::owner)) refuse("no permission, only owner can delete store");

    const auto signedIn = AuthService::userStream().value();
    std::exception_ptr failure;
    try {
        if (!signedIn || !*signedIn) throw std::runtime_error("No user found");
        User user = **signedIn;
        // This edits a copy of the user; the signed-in user's own value is left alone until the
        // function has succeeded.
        user.stores.erase(storeId);
        // The app moves off the store before its documents go, so that store() is no longer
        // watching them. A user with "s1" and "s2" who deletes "s1" lands on "s2"; one with "s1"
        // alone is left with no store.
        changeLocalStoreID(user.stores.empty() ? QString() : user.stores.begin()->first);

        // The wait ends after 60 seconds, passed on as 60000 milliseconds. The resulting timeout
        // has its own text in bannerText().
        auto calling =
            engine::withinLimit(deleteStoreFun()(QVariantMap{{u"store_id"_s, storeId}}),
                                std::chrono::duration_cast<std::chrono::milliseconds>(kDeleteStoreLimit));
        const CFunRuturnResult reply = co_await std::move(calling);
        const QVariant code = reply.data.value(u"code"_s);
        // A call that returns normally can still carry a refusal in its reply. A code of 200 goes
        // on; a code of 403, or none at all, becomes a FunctionFailure with the reply's message.
        if (!isNumber200(code))
            throw FunctionFailure(code.toString(), reply.data.value(u"message"_s).toString());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showError(failure);
        co_return false;
    }

    // The store is gone and the function took it out of every member's
    // record: writing the user again only brings the app's copy in line, and
    // its failure does not make the deletion fail.
    std::exception_ptr lateFailure;
    try {
        // Dereferencing twice is allowed here because a missing user would have set failure above
        // and returned already.
        User user = **signedIn;
        user.stores.erase(storeId);
        auto saving = AuthService::updateUser(user);
        co_await std::move(saving);
    } catch (...) {
        lateFailure = std::current_exception();
    }
    if (lateFailure)
        qWarning().noquote() << "The user was not written after the store deletion:"
                             << engine::describeError(lateFailure);
    co_return true;
}

// ---- Products and clients ----------------------------------------------

namespace {

// The order is by name from A onwards, or by creation date with the newest first. The bounds made
// in productsChank() have to use the same field.
DatabaseQuery orderedProducts(const QString& storeId, bool abc) {
    return StoreService::db()
        .collection(u"stores/%1/products"_s.arg(storeId))
        .orderBy(abc ? u"name"_s : u"createdAt"_s,
                 abc ? DatabaseQuery::Direction::Ascending : DatabaseQuery::Direction::Descending);
}

}  // namespace

// Shares the role check and the order with productsChank(), asking with a limit of 0 and no
// bounds.
engine::Stream<QList<Product>> StoreService::productsStream(bool abc) {
    return productsChank(abc, 0, std::nullopt);
}

engine::Stream<QList<Product>> StoreService::productsChank(bool abc, int limit, std::optional<Product> last,
                                                           std::optional<Product> before) {
    // A bound holds the value of the field the query is ordered by, with the product's id beside
    // it to tell equal values apart. Two products both named "Tea" would otherwise mark the same
    // place in the list.
    const auto boundOf = [abc](const std::optional<Product>& product) -> std::optional<ChunkBound> {
        if (!product) return std::nullopt;
        return ChunkBound{abc ? QVariant(product->name) : MyDateTime::toDB(product->createdAt), product->id};
    };
    const ChunkBounds chunk{limit, boundOf(last), boundOf(before)};
    return storeIdChanges().switchMap(
        [abc, chunk](const OptionalStore& store) -> engine::Stream<QList<Product>> {
            // Without a store or the employee permission the result is a default-made stream, not
            // an empty list. A listener should therefore not take silence to mean that the store
            // has no products.
            if (!store || !store->permission(Role::employee)) return {};
            return boundToChunk(orderedProducts(store->id, abc), chunk)
                .snapshots()
                .map(SnapshotDecoder<Product>());
        });
}

QCoro::Task<std::optional<Product>> StoreService::getProductById(QString productId) {
    // The store may not have arrived yet, for example just after the start, so this waits for it
    // through firstStore(). That wait can end without a store, hence the second test.
    OptionalStore store = currentStore();
    if (!store) {
        auto waiting = firstStore();
        store = co_await std::move(waiting);
    }
    if (!store) refuse("no store found");
    auto reading = db().doc(u"stores/%1/products/%2"_s.arg(store->id, productId)).get();
    const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
    if (!snapshot.data || !snapshot.data->contains(u"id"_s)) co_return std::nullopt;
    co_return Product::fromJson(*snapshot.data);
}

QCoro::Task<std::pair<bool, std::optional<Product>>> StoreService::isProductExist(QString productId) {
    return existsInCurrentStore<Product>(u"products"_s, std::move(productId));
}

engine::Stream<std::optional<Product>> StoreService::productStream(const QString& productId) {
    // The store id is read once, when the stream is made. A later change of store does not move
    // this stream, unlike the product lists.
    const QString path = u"stores/%1/products/%2"_s.arg(storeIDValue().value_or(QString()), productId);
    return db().doc(path).snapshots().map([](const engine::db::DocumentSnapshot& snapshot) {
        if (!snapshot.data || !snapshot.data->contains(u"id"_s)) return std::optional<Product>();
        return std::optional<Product>(Product::fromJson(*snapshot.data));
    });
}

namespace {

// Merges with the lots stored meanwhile are retried this many times.
constexpr int kProductSaveTurns = 4;

// The product as a save writes it: the stock figures made from its lots.
QVariantMap productWrite(const Product& product) {
    QVariantMap data = product.json().toMap();
    // Request saves keep this counter; an editor's older copy must not undo them.
    data.remove(u"db_quantity"_s);
    // The quantity is worked out again from the lots on each save, so a figure the product brought
    // along is overwritten.
    data.insert(u"quantity"_s, json::toVariant(PurchaseLots::quantity(product.purchasePrices)));
    return data;
}

// This code means that the stored document no longer matches the precondition sent with a batch,
// which the saves below treat as a change made by someone else.
bool failedPrecondition(const engine::db::DatabaseError& error) {
    return error.code() == engine::db::ErrorCode::FailedPrecondition;
}

}  // namespace

QCoro::Task<StoreService::SavedProduct> StoreService::updateProduct(Product product,
                                                                    QList<Price> openedLots) {
    // Saves a product without losing lots that others stored while the editor was open. openedLots
    // are the lots as the editor first saw them; together with the edited and the stored lots they
    // let the merge tell an edit here from a change elsewhere. The result holds the product as
    // written and the lots the merge reports as kept.
    if (product.id.isEmpty()) refuse("no a valid prouct");
    const OptionalStore store = currentStore();
    if (!store) refuse("no store found");
    if (!store->permission(Role::manager)) refuse("no permission");
    const DocumentReference document = db().doc(u"stores/%1/products/%2"_s.arg(store->id, product.id));
    // A new product has no stored lots to merge with, so it is written directly, without a
    // precondition or retries.
    if (product.isNew) {
        auto writing = document.set(productWrite(product), DocumentReference::SetMode::Merge);
        co_await std::move(writing);
        co_return SavedProduct{.product = product, .keptLots = {}};
    }
    // Each turn reads the stored lots, merges and commits on condition that those lots are still
    // there. If lots [A] were read and someone stores [A, B] before the commit, the write is
    // refused and the next turn reads [A, B] and merges again.
    for (int turn = 0; turn < kProductSaveTurns; ++turn) {
        auto reading = document.get();
        const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
        if (!snapshot.data || !snapshot.data->contains(u"id"_s)) refuse("This product was deleted");
        const QVariant storedLots = snapshot.data->value(u"purchasePrices"_s);
        // The merge starts from the caller's opened and edited lots on every turn, not from the
        // last turn's result, so a refused attempt leaves no trace in the next one.
        const PurchaseLotsMerge merge = mergePurchaseLots(openedLots, product.purchasePrices,
                                                          Product::fromJson(*snapshot.data).purchasePrices);
        const Product merged = product.copyWith({.purchasePrices = merge.lots});
        // Written only on the lots merged with, and only while the product is stored.
        QVariantMap precondition{{u"id"_s, product.id}};
        // The lots go into the precondition exactly as read, not as parsed into models, so that
        // the comparison is made with the stored form.
        if (storedLots.isValid()) precondition.insert(u"purchasePrices"_s, storedLots);
        WriteBatch batch = db().batch();
        batch.set(document, productWrite(merged), DocumentReference::SetMode::Merge, precondition);
        bool changedMeanwhile = false;
        try {
            auto committing = batch.commit();
            co_await std::move(committing);
        } catch (const engine::db::DatabaseError& error) {
            // A lost race leads to another turn. Any other database error, such as a lost
            // connection, goes straight to the caller.
            if (!failedPrecondition(error)) throw;
            changedMeanwhile = true;
        }
        if (!changedMeanwhile) co_return SavedProduct{.product = merged, .keptLots = merge.kept};
    }
    // Reached after four refused commits in a row; nothing of this save has been stored by then.
    refuse("This product changed elsewhere, save it again");
}

QCoro::Task<bool> StoreService::deleteProduct(Product product) {
    std::exception_ptr failure;
    try {
        // The refusals are thrown inside the try on purpose of control flow: they end in the same
        // banner and false result as a failed delete.
        if (product.id.isEmpty()) refuse("no a valid prouct");
        if (!currentStore()) refuse("no store found");
        if (!currentStore()->permission(Role::admin)) refuse("no permission");
        auto deleting = db().doc(product.path()).remove();
        co_await std::move(deleting);
        // Only once the record is gone: a refused delete keeps its photos.
        for (const QString& photo : product.photos)
            if (!photo.isEmpty()) startPhotoDeletion(photo);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return true;
    showError(failure);
    co_return false;
}

QCoro::Task<> StoreService::newStoreProducts(Store store) {
    if (!store.permission(Role::admin)) refuse("no permission");
    const CollectionReference products = db().collection(u"stores/%1/products"_s.arg(store.id));
    auto counting = products.count();
    const qint64 stored = co_await std::move(counting);
    const QList<Product>& samples = Store::defaultProduct();
    // Nothing is done once the store holds at least as many products as there are samples,
    // whichever products those are. With five samples, a store with five products is left alone
    // and one with three gets the samples written.
    if (stored >= samples.size()) co_return;

    WriteBatch batch = db().batch();
    for (const Product& sample : samples) {
        // Each store gets its own copies, so deleting a sample here leaves other stores' photos alone.
        QStringList photos;
        for (const QString& photo : sample.photos) {
            auto copying = SamplePhotos::copy(photo, u"stores/%1/products/%2"_s.arg(store.id, sample.id));
            // A photo that could not be copied is left out and the product is still written. The
            // commit waits until the photos of all samples have been handled.
            const std::optional<QString> copied = co_await std::move(copying);
            if (copied) photos << *copied;
        }
        const Product own = sample.copyWith({.photos = photos, .storeId = store.id});
        // The sample keeps its id, so running this again writes to the same documents instead of
        // adding doubles.
        batch.set(products.doc(own.id), own.json(true).toMap());
    }
    auto committing = batch.commit();
    co_await std::move(committing);
}

engine::Stream<QList<Client>> StoreService::clientsChankStream(FBQuery query) {
    // A client's place in the order: its value of the ordered field, or its
    // whole document when it has none; the id breaks ties.
    const auto boundOf = [query](const std::optional<Client>& client) -> std::optional<ChunkBound> {
        // Without an id there is nothing to break ties with, so such a client sets no bound.
        if (!client || client->id.isEmpty()) return std::nullopt;
        const QVariant value = query.cursorOf ? query.cursorOf(*client) : QVariant();
        return ChunkBound{value.isValid() ? value : QVariant(client->json().toMap()), client->id};
    };
    const ChunkBounds chunk{query.limit, boundOf(query.last), boundOf(query.before)};
    return storeIdChanges().switchMap([query,
                                       chunk](const OptionalStore& store) -> engine::Stream<QList<Client>> {
        // The carrier permission is enough to list clients, while the product list asks for the
        // employee permission.
        if (!store || !store->permission(Role::carrier)) return {};
        // The field ordered by must be the one query.cursorOf reads, or the bounds would point to
        // places in a different order.
        const DatabaseQuery clients =
            db().collection(u"stores/%1/clients"_s.arg(store->id))
                .orderBy(query.orderBy, query.descending ? DatabaseQuery::Direction::Descending
                                                         : DatabaseQuery::Direction::Ascending);
        return boundToChunk(clients, chunk).snapshots().map([](const engine::db::QuerySnapshot& snapshot) {
            // Documents without data are skipped, so the list can be shorter than the number of
            // documents in the snapshot.
            QList<Client> list;
            for (const auto& document : snapshot.documents)
                if (document.data) list << Client::fromJson(*document.data);
            return list;
        });
    });
}

QCoro::Task<std::optional<Client>> StoreService::getClient(QString clientId, std::optional<QString> storeID) {
    // A store id given by the caller wins over the current store. There is no waiting for a store
    // here as in getProductById(): without either id the call fails.
    if (!storeID) {
        if (const OptionalStore store = currentStore()) storeID = store->id;
    }
    if (!storeID) refuse("no store found");
    auto reading = db().doc(u"stores/%1/clients/%2"_s.arg(*storeID, clientId)).get();
    const engine::db::DocumentSnapshot snapshot = co_await std::move(reading);
    if (!snapshot.data || snapshot.data->isEmpty() || !snapshot.data->contains(u"id"_s))
        co_return std::nullopt;
    co_return Client::fromJson(*snapshot.data);
}

QCoro::Task<std::pair<bool, std::optional<Client>>> StoreService::isClientExist(QString clientId) {
    return existsInCurrentStore<Client>(u"clients"_s, std::move(clientId));
}

engine::Stream<std::optional<Client>> StoreService::clientStream(const QString& clientId) {
    // As in productStream(), the store id is fixed when the stream is made.
    const QString path = u"stores/%1/clients/%2"_s.arg(storeIDValue().value_or(QString()), clientId);
    return db().doc(path).snapshots().map([](const engine::db::DocumentSnapshot& snapshot) {
        if (!snapshot.data || !snapshot.data->contains(u"id"_s)) return std::optional<Client>();
        return std::optional<Client>(Client::fromJson(*snapshot.data));
    });
}

QCoro::Task<> StoreService::updateClient(Client client, bool serverTime) {
    if (client.id.isEmpty()) refuse("not valid client");
    const OptionalStore store = currentStore();
    if (!store) refuse("no store found");
    if (!store->permission(Role::employee)) refuse("no permission");
    // A stored client is changed only while it is there: a deleted one stays deleted.
    QVariantMap precondition;
    // An existing client "c1" is sent with the precondition {"id": "c1"}, which fails once the
    // document is gone. A new client, or a write with serverTime, has an empty precondition
    // because its document may not exist yet.
    if (!client.isNew && !serverTime) precondition.insert(u"id"_s, client.id);
    WriteBatch batch = db().batch();
    batch.set(db().doc(u"stores/%1/clients/%2"_s.arg(store->id, client.id)), client.json(serverTime).toMap(),
              DocumentReference::SetMode::Merge, precondition);
    bool deleted = false;
    try {
        auto committing = batch.commit();
        co_await std::move(committing);
    } catch (const engine::db::DatabaseError& error) {
        if (!failedPrecondition(error)) throw;
        // The id is the one field in the precondition, so its failure is read as a deleted client.
        // Other database errors are passed on unchanged.
        deleted = true;
    }
    if (deleted) refuse("This client was deleted");
}

QCoro::Task<bool> StoreService::deleteClient(Client client) {
    std::exception_ptr failure;
    try {
        if (client.id.isEmpty()) refuse("not valid client");
        const OptionalStore store = currentStore();
        if (!store) refuse("no store found");
        // Deleting asks for the manager permission, where updateClient() is content with employee.
        // A refusal here ends in the banner below, not in an exception for the caller.
        if (!store->permission(Role::manager)) refuse("no permission");
        auto deleting = db().doc(u"stores/%1/clients/%2"_s.arg(store->id, client.id)).remove();
        co_await std::move(deleting);
        // Only once the record is gone: a refused delete keeps its photo.
        if (client.hasAvatar()) startPhotoDeletion(*client.avatar);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return true;
    showError(failure);
    co_return false;
}
