#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "services/database/database_query.h"

// Where one chunk of a live paged list lies in the list's order: from its
// cursor document on (included), up to the `before` document (excluded) or at
// most `limit` documents (0: no limit). A chunk starts AT the last document of
// the chunk before, and that chunk is then bounded by this one's cursor, so a
// document entering or leaving the list never pushes another out between two
// chunks. Each bound is the ordered field's value with the document id, which
// breaks ties.
struct ChunkBound {
    QVariant value;
    QString id;
};

struct ChunkBounds {
    int limit = 0;
    std::optional<ChunkBound> from{};
    std::optional<ChunkBound> before{};

    bool isWholeList() const { return limit <= 0 && !from && !before; }
};

// The query (already ordered by one field) narrowed to the chunk.
inline DatabaseQuery boundToChunk(DatabaseQuery query, const ChunkBounds& chunk) {
    if (chunk.from) query = query.startAt({chunk.from->value, chunk.from->id});
    if (chunk.before) query = query.endBefore({chunk.before->value, chunk.before->id});
    if (chunk.limit > 0) query = query.limit(chunk.limit);
    return query;
}
