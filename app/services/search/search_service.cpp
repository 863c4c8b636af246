#include "services/search/search_service.h"

#include "services/store_service.h"

namespace {

// Sorts after every character a typed term is made of, so the range from a
// term to the term followed by it holds every text that begins with the term.
const QString kHighCharacter = QStringLiteral(u"\uf8ff");

}  // namespace

CollectionReference SearchService::getCollectionRef(const QString& path) {
    return StoreService::db().collection(path);
}

engine::Stream<engine::db::QuerySnapshot> SearchService::prefixRange(const CollectionReference& collection,
                                                                     const QString& orderBy,
                                                                     const QString& term, bool descending,
                                                                     const ChunkBounds& chunk) {
    // The range as conditions rather than cursors, which stay free for the chunk.
    const DatabaseQuery matches =
        collection.where(orderBy, engine::db::FilterOp::GreaterOrEqual, term)
            .where(orderBy, engine::db::FilterOp::LessOrEqual, term + kHighCharacter)
            .orderBy(orderBy,
                     descending ? DatabaseQuery::Direction::Descending : DatabaseQuery::Direction::Ascending);
    return boundToChunk(matches, chunk).snapshots();
}
