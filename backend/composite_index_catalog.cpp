/*
 * Matches declared indexes with collections, queries and document writes, working by position in
 * declared_ and translating a position into a store number only for its results. Either
 * setNumbers() or reconcile() has to come first: until then numbers_ is empty, applyingTo() finds
 * nothing, and serving() and changes() come back empty. Both of those go through applyingTo(),
 * which remembers its answer for each collection until the numbers change.
 */
#include "backend/composite_index_catalog.h"

#include "backend/document_writes.h"
#include "backend/value_codec.h"

namespace backend {

QSet<QString> CompositeIndexCatalog::definitions() const {
    QSet<QString> all;
    for (const CompositeIndex& index : declared_) all.insert(index.definition());
    return all;
}

void CompositeIndexCatalog::setNumbers(const QHash<QString, qint64>& stored) {
    // The cache goes with the numbers: its lists were filtered by the old ones and would keep
    // hiding an index numbered since.
    numbers_.clear();
    applyingCache_.clear();
    for (const CompositeIndex& index : declared_) numbers_ << stored.value(index.definition(), -1);
}

void CompositeIndexCatalog::reconcile(const Tables& tables) {
    const QSet<QString> wanted = definitions();
    QHash<QString, qint64> stored = tables.numbers();
    for (auto entry = stored.begin(); entry != stored.end();) {
        if (wanted.contains(entry.key())) {
            ++entry;
            continue;
        }
        tables.drop(*entry);
        // erase() returns the next entry, so only a kept entry advances the iterator by hand.
        entry = stored.erase(entry);
    }
    QList<qsizetype> missing;
    for (qsizetype i = 0; i < declared_.size(); ++i) {
        const QString definition = declared_[i].definition();
        if (stored.contains(definition)) continue;
        // Entering the new number at once means a definition declared twice is added once, and
        // both positions then share its number.
        stored.insert(definition, tables.add(definition));
        missing << i;
    }
    if (!missing.isEmpty()) {
        QHash<QString, QList<qsizetype>> byCollection;
        tables.scan([&](const QString& collection, const QString& id, const QByteArray& data) {
            auto applying = byCollection.find(collection);
            if (applying == byCollection.end()) {
                QList<qsizetype> indexes;
                for (qsizetype i : missing)
                    if (declared_[i].appliesTo(collection)) indexes << i;
                applying = byCollection.insert(collection, indexes);
            }
            // A document is decoded only when its collection has a new index to fill.
            if (applying->isEmpty()) return;
            const FieldKeys fields = indexEntries(ValueCodec::decodeDocument(data)).fields;
            for (qsizetype i : *applying)
                if (const auto entry = declared_[i].entryOf(fields))
                    tables.insert(stored.value(declared_[i].definition()), collection, id, *entry);
        });
    }
    setNumbers(stored);
}

// The reference points into applyingCache_, so finish with it before asking for another collection
// or setting numbers.
const QList<qsizetype>& CompositeIndexCatalog::applyingTo(const QString& collection) {
    auto found = applyingCache_.find(collection);
    if (found == applyingCache_.end()) {
        QList<qsizetype> indexes;
        for (qsizetype i = 0; i < declared_.size(); ++i)
            if (numbers_.value(i, -1) >= 0 && declared_[i].appliesTo(collection)) indexes << i;
        found = applyingCache_.insert(collection, indexes);
    }
    return *found;
}

std::vector<CompositeIndexCatalog::Change> CompositeIndexCatalog::changes(const QString& collection,
                                                                          const FieldKeys& before,
                                                                          const FieldKeys& after) {
    std::vector<Change> changed;
    for (qsizetype i : applyingTo(collection)) {
        const CompositeIndex& index = declared_[i];
        std::optional<CompositeEntry> old = index.entryOf(before);
        std::optional<CompositeEntry> now = index.entryOf(after);
        // Absent before and after also counts as equal; a new document gives an empty old entry,
        // so only an addition.
        if (old != now) changed.push_back({numbers_[i], std::move(old), std::move(now)});
    }
    return changed;
}

std::optional<CompositeIndexCatalog::Use> CompositeIndexCatalog::serving(
    const QString& collection, const QList<engine::db::Filter>& filters, const QString& orderField) {
    std::optional<Use> best;
    for (qsizetype i : applyingTo(collection)) {
        const CompositeIndex& index = declared_[i];
        if (index.orderField != orderField) continue;
        Use use{&index, numbers_[i], {}, {}};
        for (const QString& field : index.equalities) {
            qsizetype matched = -1;
            for (qsizetype f = 0; f < filters.size() && matched < 0; ++f)
                if (filters[f].field == field && filters[f].op == engine::db::FilterOp::Equal) matched = f;
            if (matched < 0) break;
            appendEqualityKey(use.equals, ValueCodec::sortKey(filters[matched].value));
            use.covered << matched;
        }
        // An index on status and clientId, queried with status alone, covers 1 of 2 and is passed
        // over.
        if (use.covered.size() != index.equalities.size()) continue;
        // On a tie the index declared first stays.
        if (!best || use.covered.size() > best->covered.size()) best = std::move(use);
    }
    return best;
}

}  // namespace backend
