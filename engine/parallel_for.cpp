#include "engine/parallel_for.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace engine {

void parallelChunks(qsizetype count, qsizetype minChunk,
                    const std::function<void(qsizetype begin, qsizetype end)>& work) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const qsizetype threads = std::max(1, pool->maxThreadCount());
    // A few ranges per thread even out threads that start late or run slower.
    const qsizetype chunks = std::clamp<qsizetype>(count / std::max<qsizetype>(minChunk, 1), 1, threads * 4);
    if (chunks == 1) {
        if (count > 0) work(0, count);
        return;
    }
    // Shared with the helpers: one may still be leaving the semaphore's
    // release when this call has already returned.
    struct Run {
        qsizetype count, size, chunks;
        std::atomic<qsizetype> next{0};
        std::vector<std::exception_ptr> errors;
        QSemaphore finished;
    };
    const auto run = std::make_shared<Run>();
    run->count = count;
    run->chunks = chunks;
    run->size = (count + chunks - 1) / chunks;
    run->errors.resize(static_cast<std::size_t>(chunks));
    // `work` is only called while this call waits for the helpers.
    const auto runRanges = [&work](Run& state) {
        for (qsizetype chunk = state.next++; chunk < state.chunks; chunk = state.next++) {
            // Rounded-up ranges can run out before the last ones.
            const qsizetype begin = chunk * state.size;
            if (begin >= state.count) continue;
            try {
                work(begin, std::min(state.count, begin + state.size));
            } catch (...) {
                state.errors[static_cast<std::size_t>(chunk)] = std::current_exception();
            }
        }
    };
    // Only idle threads help: work queued behind other tasks could wait long,
    // and the calling thread alone finishes every range anyway.
    int helpers = 0;
    for (qsizetype i = 1; i < std::min(threads, chunks); ++i) {
        if (!pool->tryStart([run, runRanges] {
                runRanges(*run);
                run->finished.release();
            }))
            break;
        ++helpers;
    }
    runRanges(*run);
    run->finished.acquire(helpers);
    for (const std::exception_ptr& error : run->errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace engine
