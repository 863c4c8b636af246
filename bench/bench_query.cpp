// A page of a filtered, ordered query (pending requests, newest first, 50)
// through the document store, against the same query hand-written in SQLite
// on the store's own tables, and against a plain one-column-per-field table.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "backend/sqlite_document_store.h"
#include "bench/document_counts.h"
#include "bench/pending_requests.h"
#include "bench/plain_request_table.h"
#include "bench/ratio_summary.h"
#include "bench/request_loader.h"

namespace {

// The data of one collection size, built once and shared by its benchmarks.
struct QueryData {
    // The store and the raw connection open the same file, so the hand-written query reads the
    // very rows the store wrote. The plain table has a file of its own.
    explicit QueryData(int documents)
        : documents(documents),
          store(dir.filePath(QStringLiteral("store.db"))),
          raw(dir.filePath(QStringLiteral("store.db"))),
          rawQuery(raw),
          plain(dir.filePath(QStringLiteral("plain.db"))) {
        loadRequests(store, documents);
        plain.load(documents);
        // Comes last, because it queries both databases and needs them filled.
        sameAnswer = answersAgree();
    }

    // The three forms must return the same page, or the comparison means nothing.
    bool answersAgree() {
        const auto ours = store.query(pendingRequestsQuery());
        const auto byHand = rawQuery.run();
        const auto fromPlain = plain.pendingNewestFirst();
        // The sizes are compared first, so the loop can index all three results by i. An empty
        // page is refused, since three empty answers would agree without showing anything.
        if (ours.empty() || ours.size() != byHand.size() || ours.size() != fromPlain.size()) return false;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const std::string id = ours[i].id.toStdString();
            // Ids are compared place by place, so the same requests in another order also fail.
            // Other fields are not compared.
            if (id != byHand[i].id || id != fromPlain[i].id) return false;
        }
        return true;
    }

    int documents;
    // Members are built in this order and destroyed in reverse: the folder exists before the
    // databases open in it and is removed after they close.
    QTemporaryDir dir;
    backend::SqliteDocumentStore store;
    RawDatabase raw;
    RawPendingRequests rawQuery;
    PlainRequestTable plain;
    bool sameAnswer = false;
};

// Only the size being measured is kept, to spare memory and disk.
QueryData* dataFor(benchmark::State& state, int documents) {
    static std::unique_ptr<QueryData> data;
    if (!data || data->documents != documents) {
        // Frees the old databases first; assigning alone would build the new data while the old
        // was still held.
        data.reset();
        data = std::make_unique<QueryData>(documents);
    }
    // The outcome is kept with the data, so after a mismatch the other benchmarks of that size are
    // skipped too, without loading again.
    if (data->sameAnswer) return data.get();
    state.SkipWithError("the store and the baselines return different pages");
    return nullptr;
}

void storeQuery(benchmark::State& state, int documents) {
    QueryData* data = dataFor(state, documents);
    if (!data) return;
    // Built outside the loop, so the time covers running the query and not describing it.
    const engine::db::Query query = pendingRequestsQuery();
    for (auto _ : state) benchmark::DoNotOptimize(data->store.query(query));
}

void rawQuery(benchmark::State& state, int documents) {
    QueryData* data = dataFor(state, documents);
    if (!data) return;
    for (auto _ : state) benchmark::DoNotOptimize(data->rawQuery.run());
}

void plainTableQuery(benchmark::State& state, int documents) {
    QueryData* data = dataFor(state, documents);
    if (!data) return;
    for (auto _ : state) benchmark::DoNotOptimize(data->plain.pendingNewestFirst());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> sizes = documentCounts(argc, argv, {10'000, 100'000});
    // The three benchmarks of a size are registered together. They run in this order, so dataFor
    // builds two data sets for 10,000 and 100,000 documents; grouping by query form instead would
    // rebuild at every change of size.
    for (int documents : sizes) {
        benchmark::RegisterBenchmark(sized("query/store", documents).c_str(), storeQuery, documents)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(sized("query/raw", documents).c_str(), rawQuery, documents)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(sized("query/plain", documents).c_str(), plainTableQuery, documents)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    for (int documents : sizes) {
        const std::string of = " [" + std::to_string(documents) + " documents]";
        // The names are made by sized() again, as at registration, so that the summary can find
        // the two results by name.
        summary.printRatio("query/raw" + of, sized("query/store", documents), sized("query/raw", documents),
                           3);
        summary.printRatio("query/plain" + of, sized("query/store", documents),
                           sized("query/plain", documents), 3);
    }
    benchmark::Shutdown();
    return summary.anyFailed() ? 1 : 0;
}
