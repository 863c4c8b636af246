// How long a committed write takes to reach an affected live listener of a
// large collection, against raw SQLite running that listener's query once;
// and a check that a write to another collection re-runs none of them.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "backend/live_listeners.h"
#include "backend/sqlite_document_store.h"
#include "bench/document_counts.h"
#include "bench/pending_requests.h"
#include "bench/ratio_summary.h"
#include "bench/request_loader.h"

namespace {

using engine::db::WriteKind;

// A collection of one size with one listener on its pending requests.
struct ListenerData {
    explicit ListenerData(int documents)
        : documents(documents),
          store(dir.filePath(QStringLiteral("store.db"))),
          raw(dir.filePath(QStringLiteral("store.db"))),
          rawQuery(raw),
          listeners(store) {
        loadRequests(store, documents);
        listeners.addQuery(
            1, pendingRequestsQuery(),
            [this](const engine::db::QuerySnapshot& snapshot) {
                ++deliveries;
                if (!snapshot.documents.isEmpty()) edited = snapshot.documents.first().path;
            },
            [this](const std::exception_ptr&) { failed = true; });
    }

    // A new note on the newest pending request: the listener's page changes.
    backend::CommitResult editPage() {
        return store.commit(
            {{WriteKind::Update, edited, {{QStringLiteral("notes"), QString::number(++edits)}}}});
    }

    int documents;
    QTemporaryDir dir;
    backend::SqliteDocumentStore store;
    RawDatabase raw;
    RawPendingRequests rawQuery;
    backend::LiveListeners listeners;
    QString edited;
    quint64 edits = 0;
    quint64 deliveries = 0;
    bool failed = false;
};

// Only the size being measured is kept, to spare memory and disk.
ListenerData& dataFor(int documents) {
    static std::unique_ptr<ListenerData> data;
    if (!data || data->documents != documents) {
        data.reset();
        data = std::make_unique<ListenerData>(documents);
    }
    return *data;
}

bool deliveredEach(benchmark::State& state, const ListenerData& data, quint64 before) {
    if (!data.failed && data.deliveries == before + state.iterations()) return true;
    state.SkipWithError("the listener missed a change");
    return false;
}

// From the committed write to the snapshot delivered: the commit itself is
// left out of the clock.
void delivery(benchmark::State& state, int documents) {
    ListenerData& data = dataFor(documents);
    const quint64 before = data.deliveries;
    for (auto _ : state) {
        const backend::CommitResult committed = data.editPage();
        const auto start = std::chrono::steady_clock::now();
        data.listeners.afterCommit(committed);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    deliveredEach(state, data, before);
}

// The write and its delivery together, for reading beside the figure above.
void writeAndDelivery(benchmark::State& state, int documents) {
    ListenerData& data = dataFor(documents);
    const quint64 before = data.deliveries;
    for (auto _ : state) data.listeners.afterCommit(data.editPage());
    deliveredEach(state, data, before);
}

void rawQuery(benchmark::State& state, int documents) {
    ListenerData& data = dataFor(documents);
    for (auto _ : state) benchmark::DoNotOptimize(data.rawQuery.run());
}

// A write to another collection must run none of this collection's listeners,
// and a write to this one must run them (else the first half proves nothing).
bool checkOtherCollectionWrite(ListenerData& data) {
    const quint64 before = data.listeners.runs();
    data.listeners.afterCommit(data.store.commit({{WriteKind::Set,
                                                   QStringLiteral("stores/s1/customers/c1"),
                                                   {{QStringLiteral("name"), QStringLiteral("A")}}}}));
    const quint64 afterOther = data.listeners.runs();
    data.listeners.afterCommit(data.editPage());
    const quint64 afterOwn = data.listeners.runs();
    const bool ok = afterOther == before && afterOwn == before + 1;
    std::printf(
        "check write to another collection re-runs no listener: runs %llu -> %llu, "
        "write to this one -> %llu (%s)\n",
        static_cast<unsigned long long>(before), static_cast<unsigned long long>(afterOther),
        static_cast<unsigned long long>(afterOwn), ok ? "ok" : "FAILED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> sizes = documentCounts(argc, argv, {10'000, 100'000});
    for (int documents : sizes) {
        benchmark::RegisterBenchmark(sized("listener/delivery", documents).c_str(), delivery, documents)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(sized("listener/write+delivery", documents).c_str(), writeAndDelivery,
                                     documents)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(sized("listener/raw", documents).c_str(), rawQuery, documents)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    for (int documents : sizes) {
        const std::string of = " [" + std::to_string(documents) + " documents]";
        summary.printRatio("delivery/raw" + of, sized("listener/delivery", documents),
                           sized("listener/raw", documents), 3);
        summary.printWithoutTarget("write+delivery/raw" + of, sized("listener/write+delivery", documents),
                                   sized("listener/raw", documents));
    }
    const bool ok = checkOtherCollectionWrite(dataFor(sizes.back()));
    benchmark::Shutdown();
    return ok && !summary.anyFailed() ? 0 : 1;
}
