/*
 * Checks what LiveListeners delivers as commits reach it, and when it stays silent. init gives
 * each test a fresh store, with r1 pending and r2 done, and a LiveListeners over it. The commit
 * helper writes to the store and hands the result to afterCommit, which makes the listeners run.
 * Callbacks collect into local lists that the tests read straight after the commit, so delivery
 * has to be done by the time afterCommit returns.
 */
#include <QtTest>

#include "tests/backend/writes.h"

#include "backend/live_listeners.h"
#include "engine/error_guard.h"
#include "tests/backend/store_under_test.h"

using backend::DocumentStore;
using backend::LiveListeners;
using engine::db::ChangeType;
using engine::db::FilterOp;
using engine::db::Query;
using engine::db::Write;
using engine::db::WriteKind;
using testing::erase;
using testing::set;

namespace {

const QString kRequests = QStringLiteral("stores/s1/requests");

// What one listener received: per snapshot, its ids and its changes ("+r1", "~r1", "-r1").
struct Received {
    // Filled in step with changes: entry n of both lists comes from the same snapshot.
    QList<QStringList> ids;
    QList<QStringList> changes;
};

// A snapshot's changes as "+r1" (added), "~r1" (modified), "-r1" (removed).
QStringList changesOf(const engine::db::QuerySnapshot& snapshot) {
    QStringList changes;
    for (const auto& change : snapshot.changes)
        changes << (change.type == ChangeType::Added      ? "+"
                    : change.type == ChangeType::Modified ? "~"
                                                          : "-") +
                       change.document.id;
    return changes;
}

}  // namespace

class LiveListenersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<DocumentStore> store_;
    // Works on *store_, so it is declared after it and destroyed first.
    std::unique_ptr<LiveListeners> listeners_;

    // The store's commit returns what afterCommit needs, so the listeners run when the write is
    // already done.
    void commit(const engine::db::Batch& batch) { listeners_->afterCommit(store_->commit(batch)); }

    // received is held by reference, so it must live as long as the listener can still deliver.
    void listen(backend::ListenerId id, const Query& query, Received& received) {
        listeners_->addQuery(id, query,
                             [&received](const engine::db::QuerySnapshot& snapshot) {
                                 QStringList ids;
                                 for (const auto& document : snapshot.documents) ids << document.id;
                                 received.ids << ids;
                                 received.changes << changesOf(snapshot);
                             },
                             {});
    }

private slots:
    void init() {
        QFile::remove(dir_.filePath("db.sqlite"));
        store_ = testing::openStore(testing::newStorePlace(dir_, "db.sqlite"));
        listeners_ = std::make_unique<LiveListeners>(*store_);
        // Committed before anything listens, so the seeds are part of a listener's first snapshot
        // and do not cause one more.
        commit({set(kRequests + "/r1", {{"status", "pending"}, {"quantity", 1}}),
                set(kRequests + "/r2", {{"status", "done"}, {"quantity", 2}})});
    }

    void oneSnapshotPerCommitThatChangesTheResult() {
        Received pending;
        listen(1, Query{kRequests, {{"status", FilterOp::Equal, "pending"}}, {{"quantity"}}, {}, {}, {}},
               pending);
        // Adding the listener delivers the present result at once, with its documents reported as
        // added.
        QCOMPARE(pending.ids, QList<QStringList>({{"r1"}}));
        QCOMPARE(pending.changes, QList<QStringList>({{"+r1"}}));

        commit({set(kRequests + "/r3", {{"status", "pending"}, {"quantity", 0}})});  // joins, first in order
        commit({set(kRequests + "/r2", {{"status", "done"}, {"quantity", 5}})});     // outside the result
        commit({set("stores/s1/products/p1", {{"name", "CO2 2kg"}})});               // another collection
        commit({set(kRequests + "/r1", {{"status", "pending"}, {"quantity", 1}})});  // same data again
        commit({set(kRequests + "/r1", {{"status", "pending"}, {"quantity", 4}})});  // changed
        commit({set(kRequests + "/r3", {{"status", "done"}, {"quantity", 0}})});     // leaves

        // The first snapshot plus three for six commits: the write outside the result, the one to
        // another collection and the one with the same data deliver nothing. r1 going from 1 to 4
        // stays behind r3 with 0, so the ids repeat and only the changes tell of it.
        QCOMPARE(pending.ids, QList<QStringList>({{"r1"}, {"r3", "r1"}, {"r3", "r1"}, {"r1"}}));
        QCOMPARE(pending.changes, QList<QStringList>({{"+r1"}, {"+r3"}, {"~r1"}, {"-r3"}}));
    }

    void unrelatedCollectionsRunNoQuery() {
        Received all;
        listen(1, Query{kRequests, {}, {}, {}, {}, {}}, all);
        // Taken after the first snapshot, so any growth would come from the commit below.
        const auto runs = listeners_->runs();
        // The second write goes to a requests collection too, but under s2: the whole path has to
        // match, not just its last part.
        commit({set("stores/s1/clients/c1", {{"firstName", "Nadia"}}),
                set("stores/s2/requests/r1", {{"a", 1}})});
        QCOMPARE(listeners_->runs(), runs);
        QCOMPARE(all.ids.size(), 1);
    }

    // Figures run again on a commit to their collection and are delivered
    // only when they change.
    void aggregatesFollowTheirCollection() {
        QStringList seen;  // "count sum" per delivery
        const engine::db::AggregateQuery pending{
            Query{kRequests, {{"status", FilterOp::Equal, "pending"}}, {}, {}, {}, {}},
            {{engine::db::AggregateFigure::Kind::Count, {}},
             {engine::db::AggregateFigure::Kind::Sum, "quantity"}},
            {}};
        listeners_->addAggregate(
            4, pending,
            [&seen](const engine::db::AggregateResult& result) {
                const QVariantList& row = result.rows.front();
                seen << QStringLiteral("%1 %2").arg(row[0].toLongLong()).arg(row[1].toString());
            },
            {});
        QCOMPARE(seen, QStringList({"1 1"}));

        const auto runs = listeners_->runs();
        commit({set("stores/s2/requests/r1", {{"status", "pending"}, {"quantity", 7}})});  // another store
        QCOMPARE(listeners_->runs(), runs);
        commit({set(kRequests + "/r3", {{"status", "pending"}, {"quantity", 5}})});    // joins
        commit({set(kRequests + "/r2", {{"status", "done"}, {"quantity", 9}})});       // outside
        commit({set(kRequests + "/r3", {{"status", "pending"}, {"quantity", 5.5}})});  // now a decimal
        commit({{WriteKind::Delete, kRequests + "/r1", {}}});                          // leaves
        // r3 brings the sum to 1 + 5 = 6; r2 stays done, so its new quantity delivers nothing; 5.5
        // in place of 5 gives 6.5; without r1 the sum is 5.5.
        QCOMPARE(seen, QStringList({"1 1", "2 6", "2 6.5", "1 5.5"}));
    }

    // A write to the stores or users may end a member's rights: the
    // aggregate is asked again, and one no longer admitted ends with its error.
    void anAggregateEndsWhenItsReaderLosesTheRight() {
        bool member = true;
        int delivered = 0;
        QStringList failures;
        listeners_->addAggregate(
            5, {Query{kRequests, {}, {}, {}, {}, {}}, {{engine::db::AggregateFigure::Kind::Count, {}}}, {}},
            [&delivered](const engine::db::AggregateResult&) { ++delivered; },
            [&failures](const std::exception_ptr& error) { failures << engine::describeError(error); },
            [&member] {
                // Throwing here is how the check refuses the reader. It passes while member is
                // true, which lets the first result through.
                if (!member)
                    throw engine::db::DatabaseError(engine::db::ErrorCode::PermissionDenied, "not a member");
            });
        QCOMPARE(delivered, 1);
        member = false;
        // This write leaves the requests alone; a commit to the store's own document is what has
        // the right checked again.
        commit({set("stores/s1", {{"employees", QVariantMap{}}})});
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains("permission-denied"), qPrintable(failures[0]));
        // This would raise the count, so silence shows that the aggregate has ended. The size
        // below shows that it was taken out without a call to remove.
        commit({set(kRequests + "/r9", {{"status", "pending"}})});
        QCOMPARE(delivered, 1);
        QCOMPARE(listeners_->size(), std::size_t(0));
    }

    void listenersSeeCommitsInTheSameOrder() {
        Received first;
        Received second;
        listen(1, Query{kRequests, {}, {{"quantity", true}}, 1, {}, {}}, first);
        listen(2, Query{kRequests, {}, {{"quantity", true}}, 1, {}, {}}, second);
        for (int i = 10; i < 15; ++i)
            commit({set(kRequests + QStringLiteral("/n%1").arg(i), {{"quantity", i}})});
        // One at the start and five more: with a limit of 1 in descending order, each quantity
        // from 10 to 14 replaces the one on top.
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
        // init writes only below stores/s1, so the first snapshot says that the document is
        // missing. The write to s2 adds nothing, which leaves the first entry and three of the
        // four commits.
        QCOMPARE(exists, QList<bool>({false, true, false, true}));
        QCOMPARE(names, QList<QVariant>({QVariant(), "Feu Stop", QVariant(), "Again"}));
    }

    // Thousands of results are decoded on several threads: each document
    // still lands in its place with its own data, and a later commit
    // decodes only what changed.
    void aLargeResultKeepsEveryDocumentInPlace() {
        const auto name = [](int i) { return QStringLiteral("big%1").arg(i, 4, 10, QChar('0')); };
        engine::db::Batch batch;
        // Quantities run from 10 to 3009, so the filter shuts out the seeds with 1 and 2, and
        // document i stands at position i.
        for (int i = 0; i < 3000; ++i) batch << set(kRequests + '/' + name(i), {{"quantity", 10 + i}});
        commit(batch);
        QList<engine::db::QuerySnapshot> received;
        listeners_->addQuery(
            9, Query{kRequests, {{"quantity", FilterOp::GreaterOrEqual, 10}}, {{"quantity"}}, {}, {}, {}},
            [&received](const engine::db::QuerySnapshot& snapshot) { received << snapshot; }, {});
        QCOMPARE(received.size(), 1);
        const auto& first = received[0];
        QCOMPARE(first.documents.size(), 3000);
        QCOMPARE(first.changes.size(), 3000);
        for (int i = 0; i < 3000; ++i) {
            QCOMPARE(first.documents[i].id, name(i));
            QCOMPARE(first.documents[i].data->value("quantity").toInt(), 10 + i);
        }

        // Two changed far apart, one gone, one new.
        commit({set(kRequests + "/big0005", {{"quantity", 5005}}),
                set(kRequests + "/big2990", {{"quantity", 7990}}), erase(kRequests + "/big1500"),
                set(kRequests + "/new", {{"quantity", 6000}})});
        QCOMPARE(received.size(), 2);
        const auto& after = received[1];
        // The order of the changes is not part of the test; sorted as text, + comes before - and -
        // before ~.
        QStringList changes = changesOf(after);
        changes.sort();
        QCOMPARE(changes, QStringList({"+new", "-big1500", "~big0005", "~big2990"}));
        QCOMPARE(after.documents.size(), 3000);
        QStringList last;
        // The largest untouched quantity is 3009, so the three written above, 5005, 6000 and 7990,
        // end the list.
        for (qsizetype at = after.documents.size() - 3; at < after.documents.size(); ++at)
            last << after.documents[at].id + '=' + after.documents[at].data->value("quantity").toString();
        QCOMPARE(last, QStringList({"big0005=5005", "new=6000", "big2990=7990"}));
        // An unchanged document is the one decoded before, not decoded again.
        QVERIFY(after.documents[1].data->isSharedWith(*first.documents[1].data));

        // A listener holding thousands of documents leaves without a trace.
        listeners_->remove(9);
        // A quantity of 1 takes big0001 out of the filter, which a listener still in place would
        // report.
        commit({set(kRequests + "/big0001", {{"quantity", 1}})});
        QCOMPARE(received.size(), 2);
        QCOMPARE(listeners_->size(), std::size_t(0));
    }

    void removedListenerHearsNothing() {
        Received all;
        listen(1, Query{kRequests, {}, {}, {}, {}, {}}, all);
        listeners_->remove(1);
        commit({set(kRequests + "/r9", {{"status", "pending"}})});
        // The one snapshot dates from before the removal; r9 would have joined this unfiltered
        // query.
        QCOMPARE(all.ids.size(), 1);
        QCOMPARE(listeners_->size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(LiveListenersTest)
#include "tst_live_listeners.moc"
