// A batch of 500 new documents committed in one transaction through the
// document store, against raw SQLite inserting the same rows into the same
// tables with prepared statements and the same pragmas.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include <sqlite3.h>

#include "backend/sqlite_document_store.h"
#include "bench/document_counts.h"
#include "bench/ratio_summary.h"
#include "bench/raw_document_writer.h"
#include "bench/request_generator.h"
#include "bench/request_loader.h"

namespace {

constexpr int kBatchSize = 500;

// Two copies of one collection, one for each side, and the batch's documents
// already generated (and, for the raw side, encoded) so only writing is timed.
struct BatchData {
    explicit BatchData(int documents) : documents(documents) {
        const QString base = dir.filePath(QStringLiteral("base.db"));
        {
            // The seeding store lives in its own scope so that it is closed before its file is
            // copied. Both sides then start from the same contents.
            backend::SqliteDocumentStore seed(base);
            loadRequests(seed, documents);
        }
        QFile::copy(base, storePath());
        QFile::copy(base, rawPath());
        store = std::make_unique<backend::SqliteDocumentStore>(storePath());
        raw = std::make_unique<RawDatabase>(rawPath());
        raw->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
        writer = std::make_unique<RawDocumentWriter>(*raw, RequestGenerator::kCollection);
        RequestGenerator generator(7);
        for (int i = 0; i < kBatchSize; ++i) {
            contents.push_back(generator.next());
            encoded.push_back(RawDocument::of(contents.back()));
        }
        // Comes last because the check writes through both sides and needs the store, the writer
        // and both forms of the documents. Its rows stay, so each side holds 500 more documents
        // than were loaded when timing begins.
        sameRows = rowsAgree();
    }

    QString storePath() const { return dir.filePath(QStringLiteral("store.db")); }
    QString rawPath() const { return dir.filePath(QStringLiteral("raw.db")); }

    // New ids for each batch, so every batch inserts and none replaces.
    QString nextPrefix() { return QStringLiteral("b%1-").arg(++batches); }

    // Gives document i the path of the collection, a slash, the prefix and idOf(i). rawBatch()
    // uses the same id without the collection, so both sides name their rows alike.
    engine::db::Batch storeBatch(const QString& prefix) const {
        engine::db::Batch batch;
        for (int i = 0; i < kBatchSize; ++i)
            batch.append({engine::db::WriteKind::Set,
                          RequestGenerator::kCollection + '/' + prefix + RequestGenerator::idOf(i),
                          contents[i]});
        return batch;
    }

    std::vector<RawDocument> rawBatch(const QString& prefix) const {
        // The encoded documents are copied and only their ids replaced, so no encoding is repeated
        // for a batch.
        std::vector<RawDocument> batch = encoded;
        for (int i = 0; i < kBatchSize; ++i) batch[i].id = (prefix + RequestGenerator::idOf(i)).toUtf8();
        return batch;
    }

    // Both sides must leave the same rows behind, or the comparison means nothing.
    bool rowsAgree() {
        const QString prefix = QStringLiteral("check-");
        store->commit(storeBatch(prefix));
        writer->insert(rawBatch(prefix));
        // A second connection reads the store's file, so the comparison sees what was really
        // committed and not what the store holds in memory.
        RawDatabase storeReader(storePath());
        const QByteArray written = dumpRows(storeReader, prefix);
        // Two empty dumps would be equal too, so an empty one counts as a failure.
        return !written.isEmpty() && written == dumpRows(*raw, prefix);
    }

    static QByteArray dumpRows(RawDatabase& database, const QString& prefix) {
        QByteArray dump;
        const QByteArray pattern = (prefix + '%').toUtf8();
        // Each query returns two columns, as the loop below expects, and sorts its rows, so the
        // order in which a side inserted them does not matter.
        for (const char* sql :
             {"SELECT id, data FROM documents WHERE id LIKE ?1 ORDER BY id",
              "SELECT field || id, value FROM field_index WHERE id LIKE ?1 ORDER BY 1, 2",
              "SELECT field || id, value FROM array_index WHERE id LIKE ?1 ORDER BY 1, 2"}) {
            RawStatement statement(database, sql);
            // SQLite keeps the pointer without copying the text, so pattern is declared outside
            // the loop and outlives each statement.
            sqlite3_bind_text(statement.get(), 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
            while (statement.step()) {
                // Columns are read as blobs with their length, as binary data may contain zero
                // bytes that would cut a C string short.
                for (int column = 0; column < 2; ++column)
                    dump.append(static_cast<const char*>(sqlite3_column_blob(statement.get(), column)),
                                sqlite3_column_bytes(statement.get(), column));
                dump.append('\n');
            }
        }
        return dump;
    }

    int documents;
    // Members are destroyed in reverse order, so the order here matters: the writer goes before
    // the database it works on, and both connections close before the directory with their files
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<backend::DocumentStore> store;
    std::unique_ptr<RawDatabase> raw;
    std::unique_ptr<RawDocumentWriter> writer;
    QList<QVariantMap> contents;
    std::vector<RawDocument> encoded;
    int batches = 0;
    bool sameRows = false;
};

BatchData* dataFor(benchmark::State& state, int documents) {
    // Kept between calls, because the library may call a benchmark function several times while it
    // looks for an iteration count, and because both sides share the data. The batch counter lives
    // on with it, so ids stay new, while the tables grow with every batch.
    static std::unique_ptr<BatchData> data;
    if (!data || data->documents != documents) {
        // Frees the old databases and their directory first, so that two sets never exist at once.
        data.reset();
        data = std::make_unique<BatchData>(documents);
    }
    if (data->sameRows) return data.get();
    // Marks the run as failed, and the callers return on the null pointer without timing anything.
    state.SkipWithError("the store and raw SQLite write different rows");
    return nullptr;
}

// Each batch is made before the clock starts; only its writing is timed.
template <class Make, class Write>
void timeEach(benchmark::State& state, Make&& make, Write&& write) {
    for (auto _ : state) {
        const auto batch = make();
        const auto start = std::chrono::steady_clock::now();
        write(batch);
        // Reports only the time of the write; the making of the batch and its destruction at the
        // end of the iteration are left out.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Counts documents, not batches, so the reported rate is documents per second.
    state.SetItemsProcessed(state.iterations() * kBatchSize);
}

void storeBatch(benchmark::State& state, int documents) {
    BatchData* data = dataFor(state, documents);
    if (!data) return;
    timeEach(
        state, [&] { return data->storeBatch(data->nextPrefix()); },
        [&](const engine::db::Batch& batch) { data->store->commit(batch); });
}

void rawBatch(benchmark::State& state, int documents) {
    BatchData* data = dataFor(state, documents);
    if (!data) return;
    timeEach(
        state, [&] { return data->rawBatch(data->nextPrefix()); },
        [&](const std::vector<RawDocument>& batch) { data->writer->insert(batch); });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> sizes = documentCounts(argc, argv, {10'000});
    for (int documents : sizes) {
        // Both sides of one size are registered next to each other. In registration order
        // dataFor() then builds its data once per size instead of rebuilding it for each side.
        // Manual time is needed for the durations set in timeEach() to be used.
        benchmark::RegisterBenchmark(sized("batch/store", documents).c_str(), storeBatch, documents)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(sized("batch/raw", documents).c_str(), rawBatch, documents)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken out the options it knows, so anything left is a mistake and ends the
    // program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    // The summary is passed as the reporter and so receives the results; the ratios can only be
    // printed after this.
    benchmark::RunSpecifiedBenchmarks(&summary);
    for (int documents : sizes)
        summary.printRatio("batch/raw [" + std::to_string(documents) + " documents already stored]",
                           sized("batch/store", documents), sized("batch/raw", documents), 2);
    benchmark::Shutdown();
    // A failed summary becomes a non-zero exit code, so a script can act on it.
    return summary.anyFailed() ? 1 : 0;
}
