#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "engine/database/snapshot.h"

// Turns the snapshots of one live query into records, decoding only the
// documents each snapshot changed: a change of one product among thousands
// decodes one document, not the whole list again. The records kept are the
// list last handed on, shared with whoever holds it, so keeping them costs
// only an index. Give each subscription its own decoder (a stream's map
// copies it into each one), since a snapshot's changes are counted against
// its own listener's previous snapshot.
template <class T>
class SnapshotDecoder {
public:
    QList<T> operator()(const engine::db::QuerySnapshot& snapshot) const {
        try {
            return decode(snapshot);
        } catch (...) {
            // The next snapshot decodes everything afresh.
            records_.clear();
            positions_.clear();
            throw;
        }
    }

private:
    QList<T> decode(const engine::db::QuerySnapshot& snapshot) const {
        QHash<QString, const engine::db::DocumentSnapshot*> changed;
        for (const auto& change : snapshot.changes) changed.insert(change.document.id, &change.document);
        QList<T> records;
        records.reserve(snapshot.documents.size());
        QHash<QString, qsizetype> positions;
        positions.reserve(snapshot.documents.size());
        for (const auto& document : snapshot.documents) {
            if (!document.data) continue;
            const auto kept = positions_.constFind(document.id);
            if (kept != positions_.constEnd() && !changed.contains(document.id))
                records << records_.at(*kept);
            else
                records << T::fromJson(*document.data);
            positions.insert(document.id, records.size() - 1);
        }
        records_ = records;
        positions_ = std::move(positions);
        return records;
    }

    // The records last handed on, and where each document's record stands.
    mutable QList<T> records_;
    mutable QHash<QString, qsizetype> positions_;
};
