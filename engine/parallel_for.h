#pragma once

#include <QtGlobal>
#include <functional>

namespace engine {

// Runs `work(begin, end)` over the ranges that split [0, count) on the idle
// threads of Qt's thread pool, the calling thread taking its share, and
// returns when all are done. Ranges hold at least `minChunk` items, so small
// counts run on the calling thread alone. The first range's exception, in
// the ranges' order, is thrown here once all have ended.
void parallelChunks(qsizetype count, qsizetype minChunk,
                    const std::function<void(qsizetype begin, qsizetype end)>& work);

// `work(i)` for every i below count, as `parallelChunks` spreads it.
template <class Work>
void parallelFor(qsizetype count, qsizetype minChunk, const Work& work) {
    parallelChunks(count, minChunk, [&work](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) work(i);
    });
}

}  // namespace engine
