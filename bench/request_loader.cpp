/*
 * Generates requests in index order and commits them in batches, with one next() per id. A count
 * of 25,000 gives batches of 10,000, 10,000 and 5,000; zero commits nothing.
 */
#include "bench/request_loader.h"

#include "bench/request_generator.h"

void loadRequests(backend::DocumentStore& store, int count) {
    constexpr int kBatchSize = 10000;
    RequestGenerator generator;
    for (int first = 0; first < count; first += kBatchSize) {
        engine::db::Batch batch;
        for (int index = first; index < std::min(count, first + kBatchSize); ++index)
            batch.append({engine::db::WriteKind::Set,
                          RequestGenerator::kCollection + '/' + RequestGenerator::idOf(index),
                          generator.next()});
        store.commit(batch);
    }
}
