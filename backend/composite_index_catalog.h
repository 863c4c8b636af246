#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "backend/composite_index.h"
#include "engine/database/query.h"

namespace backend {

// The declared composite indexes of a store, known by the numbers its
// tables give them: which index serves a query, and which entries a write
// changes. The tables themselves belong to each store.
class CompositeIndexCatalog {
public:
    using FieldKeys = std::set<std::pair<QString, QByteArray>>;

    explicit CompositeIndexCatalog(QList<CompositeIndex> declared) : declared_(std::move(declared)) {}

    const QList<CompositeIndex>& declared() const { return declared_; }
    QSet<QString> definitions() const;
    // The numbers the store's table holds, by definition; an index without
    // one serves nothing and gets no entries.
    void setNumbers(const QHash<QString, qint64>& stored);

    // What a store does to its tables of indexes, for reconcile().
    struct Tables {
        std::function<QHash<QString, qint64>()> numbers;  // definition -> number
        std::function<void(qint64 number)> drop;          // an index with its entries
        std::function<qint64(const QString& definition)> add;
        using Document =
            std::function<void(const QString& collection, const QString& id, const QByteArray& data)>;
        std::function<void(const Document& each)> scan;  // every stored document
        std::function<void(qint64 number, const QString& collection, const QString& id,
                           const CompositeEntry& entry)>
            insert;
    };
    // Inside the store's transaction: drops the indexes no longer declared,
    // numbers the new ones and builds their entries from the documents
    // already stored (a store made before they were declared), then takes
    // the numbers.
    void reconcile(const Tables& tables);

    // An index serving a query on the collection ordered by one field: its
    // equality fields all have an equality filter, and of those that do, the
    // one covering the most filters is taken.
    struct Use {
        const CompositeIndex* index = nullptr;
        qint64 number = 0;         // the index's number in the store
        QByteArray equals;         // the filtered values, as the entries hold them
        QList<qsizetype> covered;  // the filters the entries answer
    };
    std::optional<Use> serving(const QString& collection, const QList<engine::db::Filter>& filters,
                               const QString& orderField);

    // What one document's write does to the entries of each index: the entry
    // it had goes, the one it has now comes; an index it leaves as it was is
    // not named. (field path, sort key) pairs before and after, empty for a
    // document not there.
    struct Change {
        qint64 number = 0;
        std::optional<CompositeEntry> removed;
        std::optional<CompositeEntry> added;
    };
    std::vector<Change> changes(const QString& collection, const FieldKeys& before, const FieldKeys& after);

private:
    const QList<qsizetype>& applyingTo(const QString& collection);

    QList<CompositeIndex> declared_;
    QList<qint64> numbers_;                           // by position in declared_
    QHash<QString, QList<qsizetype>> applyingCache_;  // collection -> positions
};

}  // namespace backend
