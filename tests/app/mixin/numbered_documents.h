#pragma once

#include <QString>
#include <optional>

#include "services/database/collection_reference.h"
#include "services/database/database.h"
#include "tests/app/services/store_service_fixture.h"

namespace testing {

// The store's clients as paged-list tests use them: documents "d0000",
// "d0010", ... numbered 0, 10, 20, ... in "n", so others fit between them.
inline const QString kNumberedCollection = QStringLiteral("stores/s1/clients");

inline QString numberedPath(qint64 n) {
    return kNumberedCollection + QStringLiteral("/d%1").arg(n, 4, 10, QChar('0'));
}

// `count` documents numbered from 0, each with its number and a name.
inline void seedNumbered(StoreServiceFixture& fixture, int count) {
    for (int start = 0; start < count; start += 250) {
        engine::db::Batch batch;
        for (int i = start; i < std::min(count, start + 250); ++i)
            batch.append({engine::db::WriteKind::Set,
                          numberedPath(qint64(i) * 10),
                          {{"n", qint64(i) * 10}, {"name", QStringLiteral("Client %1").arg(i)}}});
        fixture.commitOutside(batch);
    }
}

// A chunk of the documents ordered by "n", as a paged list asks for it; the
// items carry the document's id and number.
template <class Item>
DatabaseQuery numberedChunk(int size, const std::optional<Item>& cursor, const std::optional<Item>& before) {
    DatabaseQuery query = Database::instance().collection(kNumberedCollection).orderBy("n");
    if (cursor) query = query.startAt({cursor->n, cursor->id});
    if (before) query = query.endBefore({before->n, before->id});
    if (size > 0) query = query.limit(size);
    return query;
}

}  // namespace testing
