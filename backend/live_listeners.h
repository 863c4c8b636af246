#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "backend/document_store.h"
#include "engine/database/query.h"
#include "engine/database/snapshot.h"

namespace backend {

using ListenerId = quint64;

// The live listeners of one store. Each gets its first snapshot when added,
// then one after every commit that changes its result, and none for a commit
// that does not: only listeners of the collections a commit touched run again.
class LiveListeners {
public:
    using QueryDelivery = std::function<void(const engine::db::QuerySnapshot&)>;
    using DocumentDelivery = std::function<void(const engine::db::DocumentSnapshot&)>;
    using AggregateDelivery = std::function<void(const engine::db::AggregateResult&)>;
    // A listener whose query fails is told so and removed.
    using Failure = std::function<void(const std::exception_ptr&)>;
    // Throws when the listener may no longer read what it listens to; asked
    // before each run and whenever memberships may have changed.
    using Admission = std::function<void()>;

    explicit LiveListeners(DocumentStore& store) : store_(store) {}

    // Throw for a query or path that cannot run; nothing is added then.
    void addQuery(ListenerId id, const engine::db::Query& query, QueryDelivery deliver, Failure fail,
                  Admission admit = {});
    void addDocument(ListenerId id, const QString& path, DocumentDelivery deliver, Failure fail,
                     Admission admit = {});
    // Figures delivered when added, then after each commit to the collection
    // that changes them.
    void addAggregate(ListenerId id, const engine::db::AggregateQuery& aggregate, AggregateDelivery deliver,
                      Failure fail, Admission admit = {});
    void remove(ListenerId id);
    void afterCommit(const CommitResult& commit);

    std::size_t size() const { return queries_.size() + documents_.size() + aggregates_.size(); }
    // How many query runs the listeners have made, for measuring.
    quint64 runs() const { return runs_; }

private:
    struct QueryListener {
        engine::db::Query query;
        QueryDelivery deliver;
        Failure fail;
        Admission admit;
        std::vector<StoredDocument> last;
        QList<engine::db::DocumentSnapshot> lastDecoded;
    };
    struct DocumentListener {
        QString path;
        DocumentDelivery deliver;
        Failure fail;
        Admission admit;
        std::optional<StoredDocument> last;
    };
    struct AggregateListener {
        engine::db::AggregateQuery aggregate;
        AggregateDelivery deliver;
        Failure fail;
        Admission admit;
        std::optional<engine::db::AggregateResult> last;
    };

    void refresh(QueryListener& listener, bool first);
    void refresh(DocumentListener& listener, bool first);
    void refresh(AggregateListener& listener, bool first);
    template <class Listeners>
    void refreshOrFail(Listeners& listeners, ListenerId id, bool run);

    DocumentStore& store_;
    std::map<ListenerId, QueryListener> queries_;
    std::map<ListenerId, DocumentListener> documents_;
    std::map<ListenerId, AggregateListener> aggregates_;
    quint64 runs_ = 0;
};

// The snapshot of a query result with its changes against the previous one.
// `decodedBefore`, when given, holds the previous snapshot's documents, so
// only added and changed documents are decoded again.
engine::db::QuerySnapshot makeQuerySnapshot(const QString& collection,
                                            const std::vector<StoredDocument>& before,
                                            const std::vector<StoredDocument>& after,
                                            const QList<engine::db::DocumentSnapshot>& decodedBefore = {});
engine::db::DocumentSnapshot makeDocumentSnapshot(const QString& path,
                                                  const std::optional<StoredDocument>& stored);

}  // namespace backend
