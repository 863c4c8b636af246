#include "backend/live_listeners.h"

#include <QHash>

#include "backend/document_path.h"
#include "backend/value_codec.h"

namespace backend {

using engine::db::ChangeType;
using engine::db::DocumentSnapshot;
using engine::db::QuerySnapshot;

DocumentSnapshot makeDocumentSnapshot(const QString& path, const std::optional<StoredDocument>& stored) {
    DocumentSnapshot snapshot{path, path.section('/', -1), std::nullopt};
    if (stored) snapshot.data = ValueCodec::decodeDocument(stored->data);
    return snapshot;
}

QuerySnapshot makeQuerySnapshot(const QString& collection, const std::vector<StoredDocument>& before,
                                const std::vector<StoredDocument>& after,
                                const QList<DocumentSnapshot>& decodedBefore) {
    const bool reuse = decodedBefore.size() == static_cast<qsizetype>(before.size());
    auto decodedOld = [&](int i) {
        return reuse ? decodedBefore[i] : makeDocumentSnapshot(collection + '/' + before[i].id, before[i]);
    };
    QHash<QString, int> oldIndex;
    for (int i = 0; i < static_cast<int>(before.size()); ++i) oldIndex.insert(before[i].id, i);
    QHash<QString, int> newIndex;
    for (int i = 0; i < static_cast<int>(after.size()); ++i) newIndex.insert(after[i].id, i);

    QuerySnapshot snapshot;
    for (int i = 0; i < static_cast<int>(before.size()); ++i)
        if (!newIndex.contains(before[i].id))
            snapshot.changes.push_back({ChangeType::Removed, decodedOld(i), i, -1});
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        const auto old = oldIndex.constFind(after[i].id);
        const bool unchanged = old != oldIndex.constEnd() && before[*old].data == after[i].data;
        DocumentSnapshot document =
            unchanged ? decodedOld(*old) : makeDocumentSnapshot(collection + '/' + after[i].id, after[i]);
        if (old == oldIndex.constEnd())
            snapshot.changes.push_back({ChangeType::Added, document, -1, i});
        else if (!unchanged)
            snapshot.changes.push_back({ChangeType::Modified, document, *old, i});
        snapshot.documents.push_back(std::move(document));
    }
    return snapshot;
}

void LiveListeners::addQuery(ListenerId id, const engine::db::Query& query, QueryDelivery deliver,
                             Failure fail, Admission admit) {
    QueryListener listener{query, std::move(deliver), std::move(fail), std::move(admit), {}, {}};
    refresh(listener, true);
    queries_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::addDocument(ListenerId id, const QString& path, DocumentDelivery deliver, Failure fail,
                                Admission admit) {
    DocumentListener listener{path, std::move(deliver), std::move(fail), std::move(admit), std::nullopt};
    refresh(listener, true);
    documents_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::remove(ListenerId id) {
    queries_.erase(id);
    documents_.erase(id);
}

void LiveListeners::refresh(QueryListener& listener, bool first) {
    if (listener.admit) listener.admit();
    ++runs_;
    std::vector<StoredDocument> result = store_.query(listener.query);
    if (!first && result == listener.last) return;
    const QuerySnapshot snapshot =
        makeQuerySnapshot(listener.query.collection, listener.last, result, listener.lastDecoded);
    listener.last = std::move(result);
    listener.lastDecoded = snapshot.documents;
    listener.deliver(snapshot);
}

void LiveListeners::refresh(DocumentListener& listener, bool first) {
    if (listener.admit) listener.admit();
    std::optional<StoredDocument> stored = store_.get(listener.path);
    if (!first && stored == listener.last) return;
    listener.last = std::move(stored);
    listener.deliver(makeDocumentSnapshot(listener.path, listener.last));
}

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
}

}  // namespace backend
