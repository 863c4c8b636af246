#include <QtTest>

#include "tests/backend/writes.h"

#include "backend/live_listeners.h"

using backend::DocumentStore;
using backend::LiveListeners;
using engine::db::ChangeType;
using engine::db::FilterOp;
using engine::db::Query;
using engine::db::Write;
using engine::db::WriteKind;
using testing::set;

namespace {

const QString kRequests = QStringLiteral("stores/s1/requests");

// What one listener received: per snapshot, its ids and its changes ("+r1", "~r1", "-r1").
struct Received {
    QList<QStringList> ids;
    QList<QStringList> changes;
};

}  // namespace

class LiveListenersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<DocumentStore> store_;
    std::unique_ptr<LiveListeners> listeners_;

    void commit(const engine::db::Batch& batch) { listeners_->afterCommit(store_->commit(batch)); }

    void listen(backend::ListenerId id, const Query& query, Received& received) {
        listeners_->addQuery(id, query,
                             [&received](const engine::db::QuerySnapshot& snapshot) {
                                 QStringList ids;
                                 for (const auto& document : snapshot.documents) ids << document.id;
                                 QStringList changes;
                                 for (const auto& change : snapshot.changes)
                                     changes << (change.type == ChangeType::Added      ? "+"
                                                 : change.type == ChangeType::Modified ? "~"
                                                                                       : "-") +
                                                    change.document.id;
                                 received.ids << ids;
                                 received.changes << changes;
                             },
                             {});
    }

private slots:
    void init() {
        QFile::remove(dir_.filePath("db.sqlite"));
        store_ = std::make_unique<DocumentStore>(dir_.filePath("db.sqlite"));
        listeners_ = std::make_unique<LiveListeners>(*store_);
        commit({set(kRequests + "/r1", {{"status", "pending"}, {"quantity", 1}}),
                set(kRequests + "/r2", {{"status", "done"}, {"quantity", 2}})});
    }

    void oneSnapshotPerCommitThatChangesTheResult() {
        Received pending;
        listen(1, Query{kRequests, {{"status", FilterOp::Equal, "pending"}}, {{"quantity"}}, {}, {}, {}},
               pending);
        QCOMPARE(pending.ids, QList<QStringList>({{"r1"}}));
        QCOMPARE(pending.changes, QList<QStringList>({{"+r1"}}));

        commit({set(kRequests + "/r3", {{"status", "pending"}, {"quantity", 0}})});  // joins, first in order
        commit({set(kRequests + "/r2", {{"status", "done"}, {"quantity", 5}})});     // outside the result
        commit({set("stores/s1/products/p1", {{"name", "CO2 2kg"}})});               // another collection
        commit({set(kRequests + "/r1", {{"status", "pending"}, {"quantity", 1}})});  // same data again
        commit({set(kRequests + "/r1", {{"status", "pending"}, {"quantity", 4}})});  // changed
        commit({set(kRequests + "/r3", {{"status", "done"}, {"quantity", 0}})});     // leaves

        QCOMPARE(pending.ids, QList<QStringList>({{"r1"}, {"r3", "r1"}, {"r3", "r1"}, {"r1"}}));
        QCOMPARE(pending.changes, QList<QStringList>({{"+r1"}, {"+r3"}, {"~r1"}, {"-r3"}}));
    }

    void unrelatedCollectionsRunNoQuery() {
        Received all;
        listen(1, Query{kRequests, {}, {}, {}, {}, {}}, all);
        const auto runs = listeners_->runs();
        commit({set("stores/s1/clients/c1", {{"firstName", "Nadia"}}),
                set("stores/s2/requests/r1", {{"a", 1}})});
        QCOMPARE(listeners_->runs(), runs);
        QCOMPARE(all.ids.size(), 1);
    }

    void listenersSeeCommitsInTheSameOrder() {
        Received first;
        Received second;
        listen(1, Query{kRequests, {}, {{"quantity", true}}, 1, {}, {}}, first);
        listen(2, Query{kRequests, {}, {{"quantity", true}}, 1, {}, {}}, second);
        for (int i = 10; i < 15; ++i)
            commit({set(kRequests + QStringLiteral("/n%1").arg(i), {{"quantity", i}})});
        QCOMPARE(first.ids.size(), 6);
        QCOMPARE(first.ids, second.ids);
        QCOMPARE(first.ids.last(), QStringList({"n14"}));
    }

    void documentListenerFollowsOneDocument() {
        QList<bool> exists;
        QList<QVariant> names;
        listeners_->addDocument(7, "stores/s1",
                                [&](const engine::db::DocumentSnapshot& snapshot) {
                                    exists << snapshot.exists();
                                    names << (snapshot.data ? snapshot.data->value("name") : QVariant());
                                },
                                {});
        commit({set("stores/s1", {{"name", "Feu Stop"}})});
        commit({set("stores/s2", {{"name", "Other"}})});
        commit({{WriteKind::Delete, "stores/s1", {}}});
        commit({set("stores/s1", {{"name", "Again"}})});
        QCOMPARE(exists, QList<bool>({false, true, false, true}));
        QCOMPARE(names, QList<QVariant>({QVariant(), "Feu Stop", QVariant(), "Again"}));
    }

    void removedListenerHearsNothing() {
        Received all;
        listen(1, Query{kRequests, {}, {}, {}, {}, {}}, all);
        listeners_->remove(1);
        commit({set(kRequests + "/r9", {{"status", "pending"}})});
        QCOMPARE(all.ids.size(), 1);
        QCOMPARE(listeners_->size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(LiveListenersTest)
#include "tst_live_listeners.moc"
