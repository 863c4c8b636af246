/*
 * Keeps the last result of each live query, document and aggregate, and after a commit runs again
 * those it touched, delivering only when the result differs. The add methods make the first
 * refresh before they store the listener; afterCommit then works through refreshOrFail, which
 * drops a listener that throws. For queries the stored rows and their decoded documents are kept
 * side by side, so makeQuerySnapshot can compare raw data and decode only what is new or changed.
 * No lock is taken here, so calls must not overlap between threads.
 */
#include "backend/live_listeners.h"

#include <QHash>
#include <QThreadPool>
#include <memory>

#include "backend/document_path.h"
#include "backend/value_codec.h"
#include "engine/parallel_for.h"

namespace backend {

using engine::db::ChangeType;
using engine::db::DocumentSnapshot;
using engine::db::QuerySnapshot;

namespace {

// Decoding a document takes microseconds: below this many a thread of
// its own costs more than it saves.
constexpr qsizetype kDocumentsPerThread = 256;

}  // namespace

// The id is the last segment of the path: "shops/7" gives "7". Without a stored document, data
// stays empty, which is how a missing document is told from one without fields.
DocumentSnapshot makeDocumentSnapshot(const QString& path, const std::optional<StoredDocument>& stored) {
    DocumentSnapshot snapshot{path, path.section('/', -1), std::nullopt};
    if (stored) snapshot.data = ValueCodec::decodeDocument(stored->data);
    return snapshot;
}

// Rows are matched by id and compared by their stored data. With a, b, c before and b, c
// (changed), d after, the changes are a removed (0, -1), c modified (2, 1) and d added (-1, 2). b
// moved from 1 to 0 with the same data and gets no change entry.
QuerySnapshot makeQuerySnapshot(const QString& collection, const std::vector<StoredDocument>& before,
                                const std::vector<StoredDocument>& after,
                                const QList<DocumentSnapshot>& decodedBefore) {
    // Row i of before and entry i of decodedBefore must be the same document, so the decoded list
    // is used only when the sizes agree.
    const bool reuse = decodedBefore.size() == static_cast<qsizetype>(before.size());
    auto decodedOld = [&](int i) {
        return reuse ? decodedBefore[i] : makeDocumentSnapshot(collection + '/' + before[i].id, before[i]);
    };
    QHash<QString, int> oldIndex;
    for (int i = 0; i < static_cast<int>(before.size()); ++i) oldIndex.insert(before[i].id, i);
    QHash<QString, int> newIndex;
    for (int i = 0; i < static_cast<int>(after.size()); ++i) newIndex.insert(after[i].id, i);

    // Where each result stood before, and whether it stayed the same.
    std::vector<int> oldPlace(after.size(), -1);
    std::vector<char> unchanged(after.size(), 0);
    std::vector<int> fresh;  // results to decode: new, changed, or with nothing decoded to keep
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        const auto old = oldIndex.constFind(after[i].id);
        if (old != oldIndex.constEnd()) {
            oldPlace[i] = *old;
            unchanged[i] = before[*old].data == after[i].data;
        }
        // This must stay the exact opposite of the choice in the final loop, which takes the next
        // decoded document for each index listed here.
        if (!(reuse && unchanged[i])) fresh.push_back(i);
    }
    // A first result of thousands of documents is decoded on several threads.
    std::vector<DocumentSnapshot> decoded(fresh.size());
    // Each k writes only its own slot of the presized vector, so the threads need no lock between
    // them.
    engine::parallelFor(static_cast<qsizetype>(fresh.size()), kDocumentsPerThread, [&](qsizetype k) {
        const StoredDocument& stored = after[fresh[k]];
        decoded[k] = makeDocumentSnapshot(collection + '/' + stored.id, stored);
    });

    QuerySnapshot snapshot;
    // Removed documents are reported first, with their old position and -1 for the new one.
    for (int i = 0; i < static_cast<int>(before.size()); ++i)
        if (!newIndex.contains(before[i].id))
            snapshot.changes.push_back({ChangeType::Removed, decodedOld(i), i, -1});
    // The indices in fresh ascend, so one iterator over decoded meets the documents in the order
    // of after. It moves on only when a document is not reused.
    auto next = decoded.begin();
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        DocumentSnapshot document = reuse && unchanged[i] ? decodedBefore[oldPlace[i]] : std::move(*next++);
        if (oldPlace[i] < 0)
            snapshot.changes.push_back({ChangeType::Added, document, -1, i});
        else if (!unchanged[i])
            snapshot.changes.push_back({ChangeType::Modified, document, oldPlace[i], i});
        // Moved last, because a change entry above takes its copy from the same document.
        snapshot.documents.push_back(std::move(document));
    }
    return snapshot;
}

void LiveListeners::addQuery(ListenerId id, const engine::db::Query& query, QueryDelivery deliver,
                             Failure fail, Admission admit) {
    QueryListener listener{query, std::move(deliver), std::move(fail), std::move(admit), {}, {}};
    // Runs on the local listener: if admission, the store or the delivery throws, the map has not
    // been touched yet.
    refresh(listener, true);
    // An id already in use for a query has its old listener replaced.
    queries_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::addDocument(ListenerId id, const QString& path, DocumentDelivery deliver, Failure fail,
                                Admission admit) {
    DocumentListener listener{path, std::move(deliver), std::move(fail), std::move(admit), std::nullopt};
    refresh(listener, true);
    documents_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::addAggregate(ListenerId id, const engine::db::AggregateQuery& aggregate,
                                 AggregateDelivery deliver, Failure fail, Admission admit) {
    AggregateListener listener{aggregate, std::move(deliver), std::move(fail), std::move(admit),
                               std::nullopt};
    refresh(listener, true);
    aggregates_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::remove(ListenerId id) {
    const auto query = queries_.find(id);
    // With fewer decoded documents than this, the lists are simply freed by the erase below.
    if (query != queries_.end() && query->second.lastDecoded.size() >= kDocumentsPerThread) {
        // A year of decoded documents takes tens of milliseconds to free:
        // not here, where the next query waits for this thread.
        auto doomed = std::make_shared<std::pair<std::vector<StoredDocument>, QList<DocumentSnapshot>>>(
            std::move(query->second.last), std::move(query->second.lastDecoded));
        QThreadPool::globalInstance()->start([doomed = std::move(doomed)]() mutable { doomed.reset(); });
    }
    // The caller need not say which kind the id is: erasing a key that a map does not hold does
    // nothing.
    queries_.erase(id);
    documents_.erase(id);
    aggregates_.erase(id);
}

// Admission is asked before the store is read, so a listener without the right never causes a run.
// The first flag forces a delivery: an empty first result equals the empty last one and would
// otherwise go unreported.
void LiveListeners::refresh(QueryListener& listener, bool first) {
    if (listener.admit) listener.admit();
    ++runs_;
    std::vector<StoredDocument> result = store_.query(listener.query);
    // Compares the stored rows, order included, so a commit that leaves the result alone costs no
    // decoding.
    if (!first && result == listener.last) return;
    const QuerySnapshot snapshot =
        makeQuerySnapshot(listener.query.collection, listener.last, result, listener.lastDecoded);
    // Rows and decoded documents are replaced together, after the snapshot has used the old pair.
    // If only one were updated, the next snapshot could pair a row with another row's document.
    listener.last = std::move(result);
    listener.lastDecoded = snapshot.documents;
    listener.deliver(snapshot);
}

// A missing document is an empty optional: deleting it is a change and is delivered without data,
// while a path missing before and after is delivered only the first time.
void LiveListeners::refresh(DocumentListener& listener, bool first) {
    if (listener.admit) listener.admit();
    std::optional<StoredDocument> stored = store_.get(listener.path);
    if (!first && stored == listener.last) return;
    listener.last = std::move(stored);
    listener.deliver(makeDocumentSnapshot(listener.path, listener.last));
}

void LiveListeners::refresh(AggregateListener& listener, bool first) {
    if (listener.admit) listener.admit();
    ++runs_;
    engine::db::AggregateResult result = store_.aggregate(listener.aggregate);
    // The last result is an optional, so a real result never equals the empty one it starts with.
    if (!first && result == listener.last) return;
    listener.last = std::move(result);
    listener.deliver(*listener.last);
}

// Looks the listener up again, since an earlier delivery of the same commit may have removed it.
// When run is false only its admission is asked.
template <class Listeners>
void LiveListeners::refreshOrFail(Listeners& listeners, ListenerId id, bool run) {
    const auto found = listeners.find(id);
    if (found == listeners.end()) return;
    try {
        if (run)
            refresh(found->second, false);
        else if (found->second.admit)
            found->second.admit();
    } catch (...) {
        // The callback is moved out and the entry erased before the call, so the listener is
        // already gone when its owner hears of the failure. An exception thrown by the delivery
        // itself ends here too.
        const Failure fail = std::move(found->second.fail);
        listeners.erase(found);
        if (fail) fail(std::current_exception());
    }
}

void LiveListeners::afterCommit(const CommitResult& commit) {
    // A change of stores or users may end someone's right to listen: then
    // every listener is asked again, and only the touched ones run.
    const bool rightsMayChange =
        commit.collections.contains("stores") || commit.collections.contains("users");
    // A delivery may add or remove listeners: go by id, not by iterator.
    std::vector<std::pair<ListenerId, bool>> ids;
    // After a commit to "users" alone, a query on "orders" is listed with false and only asked for
    // admission, while one on "users" is listed with true and runs.
    for (const auto& [id, listener] : queries_) {
        const bool touched = commit.collections.contains(listener.query.collection);
        if (touched || rightsMayChange) ids.emplace_back(id, touched);
    }
    for (const auto& [id, run] : ids) refreshOrFail(queries_, id, run);
    ids.clear();
    for (const auto& [id, listener] : documents_) {
        const bool touched = commit.documents.contains(listener.path);
        if (touched || rightsMayChange) ids.emplace_back(id, touched);
    }
    for (const auto& [id, run] : ids) refreshOrFail(documents_, id, run);
    ids.clear();
    for (const auto& [id, listener] : aggregates_) {
        const bool touched = commit.collections.contains(listener.aggregate.query.collection);
        if (touched || rightsMayChange) ids.emplace_back(id, touched);
    }
    for (const auto& [id, run] : ids) refreshOrFail(aggregates_, id, run);
}

}  // namespace backend
