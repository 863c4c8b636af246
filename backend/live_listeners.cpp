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
                                const std::vector<StoredDocument>& after) {
    QHash<QString, int> oldIndex;
    for (int i = 0; i < static_cast<int>(before.size()); ++i) oldIndex.insert(before[i].id, i);
    QHash<QString, int> newIndex;
    for (int i = 0; i < static_cast<int>(after.size()); ++i) newIndex.insert(after[i].id, i);

    QuerySnapshot snapshot;
    for (int i = 0; i < static_cast<int>(before.size()); ++i)
        if (!newIndex.contains(before[i].id))
            snapshot.changes.push_back(
                {ChangeType::Removed, makeDocumentSnapshot(collection + '/' + before[i].id, before[i]), i, -1});
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        DocumentSnapshot document = makeDocumentSnapshot(collection + '/' + after[i].id, after[i]);
        const auto old = oldIndex.constFind(after[i].id);
        if (old == oldIndex.constEnd())
            snapshot.changes.push_back({ChangeType::Added, document, -1, i});
        else if (before[*old].data != after[i].data)
            snapshot.changes.push_back({ChangeType::Modified, document, *old, i});
        snapshot.documents.push_back(std::move(document));
    }
    return snapshot;
}

void LiveListeners::addQuery(ListenerId id, const engine::db::Query& query, QueryDelivery deliver, Failure fail) {
    QueryListener listener{query, std::move(deliver), std::move(fail), {}};
    refresh(listener, true);
    queries_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::addDocument(ListenerId id, const QString& path, DocumentDelivery deliver, Failure fail) {
    DocumentListener listener{path, std::move(deliver), std::move(fail), std::nullopt};
    refresh(listener, true);
    documents_.insert_or_assign(id, std::move(listener));
}

void LiveListeners::remove(ListenerId id) {
    queries_.erase(id);
    documents_.erase(id);
}

void LiveListeners::refresh(QueryListener& listener, bool first) {
    ++runs_;
    std::vector<StoredDocument> result = store_.query(listener.query);
    if (!first && result == listener.last) return;
    const QuerySnapshot snapshot = makeQuerySnapshot(listener.query.collection, listener.last, result);
    listener.last = std::move(result);
    listener.deliver(snapshot);
}

void LiveListeners::refresh(DocumentListener& listener, bool first) {
    std::optional<StoredDocument> stored = store_.get(listener.path);
    if (!first && stored == listener.last) return;
    listener.last = std::move(stored);
    listener.deliver(makeDocumentSnapshot(listener.path, listener.last));
}

template <class Listeners>
void LiveListeners::refreshOrFail(Listeners& listeners, ListenerId id) {
    const auto found = listeners.find(id);
    if (found == listeners.end()) return;
    try {
        refresh(found->second, false);
    } catch (...) {
        const Failure fail = std::move(found->second.fail);
        listeners.erase(found);
        if (fail) fail(std::current_exception());
    }
}

void LiveListeners::afterCommit(const CommitResult& commit) {
    // A delivery may add or remove listeners: go by id, not by iterator.
    std::vector<ListenerId> ids;
    for (const auto& [id, listener] : queries_)
        if (commit.collections.contains(listener.query.collection)) ids.push_back(id);
    for (ListenerId id : ids) refreshOrFail(queries_, id);
    ids.clear();
    for (const auto& [id, listener] : documents_)
        if (commit.documents.contains(listener.path)) ids.push_back(id);
    for (ListenerId id : ids) refreshOrFail(documents_, id);
}

}  // namespace backend
