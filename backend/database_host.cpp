/*
 * Passes each call as a closure to the back end's thread and brings the outcome back to the UI
 * loop. Single calls await their result through run(). A listener is registered under an id, and
 * its later events are posted to the UI loop, where the id is looked up in listeners_. That map is
 * touched only on the host's side, never by the closures that run on the back end, so an id
 * missing from it is enough to silence a listener.
 */
#include "backend/database_host.h"

#include <QPointer>
#include <atomic>

#include "backend/access_rules.h"
#include "backend/document_path.h"
#include "backend/document_store.h"
#include "engine/async/ui_loop.h"
#include "engine/error_guard.h"

namespace backend {

namespace {

// Several callers share one back end and its listeners: ids are unique in the process.
ListenerId nextListenerId() {
    // Atomic, so that hosts on different threads still get different ids; counting starts at 1.
    static std::atomic<ListenerId> next = 1;
    return next++;
}

}  // namespace

DatabaseHost::DatabaseHost(std::shared_ptr<BackendThread> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {}

// An empty clock is replaced by the system clock here, so the back end is never started with an
// empty one.
DatabaseHost::DatabaseHost(QString path, QObject* parent, Clock accountsClock)
    : DatabaseHost(startBackend({.documentsFile = std::move(path),
                                 .accountsClock =
                                     accountsClock ? std::move(accountsClock) : AccountStore::systemClock}),
                   parent) {}

DatabaseHost::~DatabaseHost() {
    // The back end may live on for other callers: its listeners for this one end here.
    for (const auto& entry : std::exchange(listeners_, {}))
        backend_->post([id = entry.first](BackendStores& stores) { stores.listeners().remove(id); });
}

QCoro::Task<> DatabaseHost::open() {
    // The job does nothing; awaiting it is the point, since it can complete only once the back end
    // runs jobs.
    return backend_->run<void>(this, [](BackendStores&) {});
}

QCoro::Task<engine::db::DocumentSnapshot> DatabaseHost::get(QString path, QString uid) {
    return backend_->run<engine::db::DocumentSnapshot>(this, [path, uid](BackendStores& stores) {
        // The check comes before the read and stops it by throwing. Path and uid are captured by
        // value because the closure runs on another thread.
        stores.rules().checkRead(uid, path);
        return makeDocumentSnapshot(path, stores.documents().get(path));
    });
}

QCoro::Task<QList<engine::db::DocumentSnapshot>> DatabaseHost::query(engine::db::Query query, QString uid) {
    return backend_->run<QList<engine::db::DocumentSnapshot>>(this, [query, uid](BackendStores& stores) {
        stores.rules().checkQuery(uid, query, false);
        return makeQuerySnapshot(query.collection, {}, stores.documents().query(query)).documents;
    });
}

QCoro::Task<qint64> DatabaseHost::count(engine::db::Query query, QString uid) {
    return backend_->run<qint64>(this, [query, uid](BackendStores& stores) {
        // Passes true where every other checkQuery() call in this file passes false, so the rules
        // can tell a count from a request for documents or figures.
        stores.rules().checkQuery(uid, query, true);
        return stores.documents().count(query);
    });
}

QCoro::Task<engine::db::AggregateResult> DatabaseHost::aggregate(engine::db::AggregateQuery aggregate,
                                                                 QString uid) {
    return backend_->run<engine::db::AggregateResult>(this, [aggregate, uid](BackendStores& stores) {
        stores.rules().checkQuery(uid, aggregate.query, false);
        return stores.documents().aggregate(aggregate);
    });
}

QCoro::Task<> DatabaseHost::commit(engine::db::Batch batch, QString uid) {
    return backend_->run<void>(this, [batch, uid](BackendStores& stores) { stores.commitAs(uid, batch); });
}

void DatabaseHost::deliverError(ListenerId id, const std::exception_ptr& error) {
    const auto found = listeners_.find(id);
    if (found == listeners_.end()) return;
    // The handler is moved out and the entry erased before the call, so the handler finds its
    // listener already gone and can start or stop others freely. An error without a handler is
    // reported as uncaught instead of being lost.
    const ErrorEvent onError = std::move(found->second.onError);
    listeners_.erase(found);
    if (onError)
        engine::runGuarded([&] { onError(error); });
    else
        engine::reportUncaught(error);
}

// Snapshot selects the deliver() overload for the events, and with it the callback used; Add is
// the closure that registers the listener, run on the back end's thread with the two functions it
// reports through.
template <class Snapshot, class Add>
ListenerId DatabaseHost::startListener(Callbacks callbacks, Add add) {
    const ListenerId id = nextListenerId();
    // Stored before anything is posted: an event arriving without an entry here would be dropped,
    // and the first snapshot with it.
    listeners_[id] = std::move(callbacks);
    // Events hop back to the UI loop, where this host is checked: one for a
    // listener stopped in between, or a host gone, is dropped there.
    auto toHost = [self = QPointer<DatabaseHost>(this), id](auto deliver) {
        engine::postToUiLoop([self, id, deliver = std::move(deliver)] {
            if (self) deliver(*self, id);
        });
    };
    auto fail = [toHost](const std::exception_ptr& error) {
        toHost([error](DatabaseHost& host, ListenerId id) { host.deliverError(id, error); });
    };
    auto deliver = [toHost](const Snapshot& snapshot) {
        // The snapshot is copied into the closure, as the reference need not outlive this call
        // while the event waits in the UI loop.
        toHost([snapshot](DatabaseHost& host, ListenerId id) { host.deliver(id, snapshot); });
    };
    // The same fail goes to the registration and to the post itself, so an error reported by
    // either ends in deliverError().
    backend_->post(
        [id, add = std::move(add), deliver, fail](BackendStores& stores) { add(stores, id, deliver, fail); },
        fail);
    return id;
}

// An unknown id or an empty callback ends the event quietly. The same holds for the two overloads
// below.
void DatabaseHost::deliver(ListenerId id, const engine::db::QuerySnapshot& snapshot) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end() && found->second.onQuery)
        engine::runGuarded([&] { found->second.onQuery(snapshot); });
}

void DatabaseHost::deliver(ListenerId id, const engine::db::DocumentSnapshot& snapshot) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end() && found->second.onDocument)
        engine::runGuarded([&] { found->second.onDocument(snapshot); });
}

void DatabaseHost::deliver(ListenerId id, const engine::db::AggregateResult& result) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end() && found->second.onAggregate)
        engine::runGuarded([&] { found->second.onAggregate(result); });
}

ListenerId DatabaseHost::listen(engine::db::Query query, QString uid, QueryEvent onSnapshot,
                                ErrorEvent onError) {
    return startListener<engine::db::QuerySnapshot>(
        Callbacks{std::move(onSnapshot), {}, std::move(onError), {}},
        [query, uid](BackendStores& stores, ListenerId id, auto deliver, auto fail) {
            // The check is handed over rather than made here, so the listeners can run it whenever
            // they need to. It holds the rules by pointer, which must stay valid for as long as
            // the listener is registered.
            AccessRules* rules = &stores.rules();
            stores.listeners().addQuery(id, query, deliver, fail,
                                        [rules, uid, query] { rules->checkQuery(uid, query, false); });
        });
}

ListenerId DatabaseHost::listen(QString path, QString uid, DocumentEvent onSnapshot, ErrorEvent onError) {
    return startListener<engine::db::DocumentSnapshot>(
        Callbacks{{}, std::move(onSnapshot), std::move(onError), {}},
        [path, uid](BackendStores& stores, ListenerId id, auto deliver, auto fail) {
            AccessRules* rules = &stores.rules();
            stores.listeners().addDocument(id, path, deliver, fail,
                                           [rules, uid, path] { rules->checkRead(uid, path); });
        });
}

ListenerId DatabaseHost::listen(engine::db::AggregateQuery aggregate, QString uid, AggregateEvent onResult,
                                ErrorEvent onError) {
    // The callbacks are filled by position: query, document, error, aggregate. The error handler
    // is therefore third here too, ahead of the aggregate's own.
    return startListener<engine::db::AggregateResult>(
        Callbacks{{}, {}, std::move(onError), std::move(onResult)},
        [aggregate, uid](BackendStores& stores, ListenerId id, auto deliver, auto fail) {
            AccessRules* rules = &stores.rules();
            stores.listeners().addAggregate(
                id, aggregate, deliver, fail,
                [rules, uid, query = aggregate.query] { rules->checkQuery(uid, query, false); });
        });
}

void DatabaseHost::stop(ListenerId id) {
    // Erasing first silences events already waiting in the UI loop, before the back end gets to
    // the removal. An id that is not there is simply ignored.
    listeners_.erase(id);
    // A back end that never opened has no listeners to remove.
    backend_->post([id](BackendStores& stores) { stores.listeners().remove(id); });
}

}  // namespace backend
