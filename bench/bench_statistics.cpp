// The first statistics record of a store with many requests and the first
// page of its activity, through the whole app path (the period's live
// aggregate, counts, the stock-value function over HTTP, the activity's live
// page), against the same figures asked of plain SQLite tables by aggregate
// queries.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "backend/functions_server.h"
#include "bench/document_counts.h"
#include "bench/ratio_summary.h"
#include "bench/raw_statistics.h"
#include "bench/statistics_fixture_data.h"
#include "engine/error_guard.h"
#include "engine/local_settings.h"
#include "engine/local_time_zone.h"
#include "extensions/my_date_time.h"
#include "pages/statistics/widgets/recent_activity_feed.h"
#include "services/app_model_services.h"
#include "services/statistics/statistics_service.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/temporary_backend.h"

using engine::DateTime;
using engine::db::WriteKind;

namespace {

// One StatisticsBench per size writes generated data to a temporary back end and to plain SQLite
// tables. firstRecord runs the event loop until the app's streams have delivered a record and a
// page of activity, while rawFigures asks the tables directly. benchFor compares the two results
// once per size, and the timed loops then repeat the same two calls. This fixed moment is both the
// end of the generated data and the service's clock, so the figures do not depend on the day of
// the run.
const DateTime kEnd = DateTime::local(2026, 12, 15, 12);

// The app on a temporary back end holding the store, and the same store in plain tables.
struct StatisticsBench {
    explicit StatisticsBench(int requests) : requests(requests), data(requests, kEnd) {
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(dir.filePath(QStringLiteral("settings.ini"))));
        // The order matters from here on: the services need the back end's address, the store
        // needs the id of its signed-up owner, and the data is written before the store is opened.
        backend = std::make_unique<testing::TemporaryBackend>();
        services = std::make_unique<testing::AppServicesFixture>(backend->functions().baseUrl());
        AppModelServices::install();
        const QString owner = backend->device().signUp(QStringLiteral("owner@feu-stop.dz"));
        const Store store{.id = StatisticsFixtureData::kStore,
                          .name = "Feu Stop",
                          .currency = "DZD",
                          .email = "contact@feu-stop.dz",
                          .type = "fire"};
        backend->seedStore(store.id, {{owner, QStringLiteral("owner")}}, store.json().toMap());
        write();
        // Replaces the service's clock for the whole process, so it must be set before any
        // statistics are asked for.
        StatisticsService::clock = [] { return kEnd; };
        StoreService::changeLocalStoreID(store.id);
        // Runs the event loop for up to 10 seconds. The value is an optional within an optional,
        // and value_or folds "nothing received yet" and "no store" into one empty result that
        // keeps the wait going.
        const bool opened = QTest::qWaitFor(
            [] { return StoreService::store().value().value_or(std::nullopt).has_value(); }, 10000);
        // benchFor has already cleared its pointer when this throws, so a bench whose store never
        // opened is not kept.
        if (!opened) throw std::runtime_error("the store did not open");
        raw = std::make_unique<RawStatistics>(dir.filePath(QStringLiteral("plain.db")), data);
    }
    ~StatisticsBench() {
        // The services go first, while the back end whose address they were given still exists.
        services.reset();
        backend.reset();
    }

    void write() {
        const QString root = QStringLiteral("stores/%1/").arg(QLatin1String(StatisticsFixtureData::kStore));
        engine::db::Batch batch;
        // Commits what has gathered and empties the batch for reuse, so one batch object serves
        // the whole load.
        const auto flush = [&] {
            backend->commitPastTheRules(batch);
            batch.clear();
        };
        for (ProductRequest request : data.requests) {
            batch.append({WriteKind::Set, request.path(), request.json().toMap()});
            // Keeps a commit of requests to 1,000 writes. With 2,500 requests, two full batches go
            // out here and the last 500 wait for the final flush.
            if (batch.size() == 1000) flush();
        }
        for (const auto& product : data.products) {
            QVariantMap fields{{QStringLiteral("id"), product.id},
                               {QStringLiteral("stockValue"), product.stockValue}};
            // A product without an expiry date gets no such field at all, rather than a null one.
            if (product.expiry)
                fields.insert(QStringLiteral("expirationDate"), MyDateTime::toDB(*product.expiry));
            batch.append({WriteKind::Set, root + QStringLiteral("products/") + product.id, fields});
        }
        for (const QString& id : data.clients)
            batch.append(
                {WriteKind::Set, root + QStringLiteral("clients/") + id, {{QStringLiteral("id"), id}}});
        // Commits the requests left over together with all products and clients, which are not
        // flushed on the way. Without it they would never reach the back end.
        flush();
    }

    // The first record of a new statistics stream and the first page of its
    // activity, as the page shows them; or the error.
    std::optional<StatisticsFigures> firstRecord(QString* error = nullptr) {
        // The callbacks below write to these locals by reference. The subscriptions are declared
        // after the variables they fill, so they are destroyed before them on every return.
        std::optional<StatisticsData> first;
        bool failed = false;
        // Shared by both streams: an error from either ends the wait loops. The timed calls pass
        // no error pointer, so the text is made only for the check before timing.
        const auto fail = [&](const std::exception_ptr& e) {
            failed = true;
            if (error) *error = engine::describeError(e);
        };
        engine::Subscription listening = StatisticsService::getStatistics(data.year).listen(
            [&first](const StatisticsData& record) { first = record; }, fail);
        while (!first && !failed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The wait above has no time limit; it ends with a record or an error, and being here
        // without a record means an error.
        if (!first) return std::nullopt;
        std::optional<QList<ProductRequest>> page;
        // Asked for only once the record is there, because the activity comes from the record
        // itself. The two waits therefore add up in the measured time.
        engine::Subscription paging =
            first->recentActivity()
                .requests(RecentActivityFeed::kPageSize)
                .listen([&page](const QList<ProductRequest>& requests) { page = requests; }, fail);
        while (!page && !failed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!page) return std::nullopt;
        return StatisticsFigures::of(*first, *page);
    }

    StatisticsFigures rawFigures() {
        // Takes the year, day and page size from the same places as the app's side, so both answer
        // the same question.
        return raw->figures(data.year, data.today, RecentActivityFeed::kPageSize);
    }

    int requests;
    // Declared before the databases and the back end, so the folder is there when files are opened
    // in it and is removed after they are gone.
    QTemporaryDir dir;
    StatisticsFixtureData data;
    std::unique_ptr<testing::TemporaryBackend> backend;
    std::unique_ptr<testing::AppServicesFixture> services;
    std::unique_ptr<RawStatistics> raw;
    bool checked = false;
    QString difference;
};

// Only the size being measured is kept, and only while the application runs.
std::unique_ptr<StatisticsBench> bench;

// Before timing, both sides must give the same figures.
StatisticsBench* benchFor(benchmark::State& state, int requests) {
    if (!bench || bench->requests != requests) {
        // The old bench is torn down before the new one is built, because the constructor replaces
        // process-wide settings, clock and services that the two would otherwise share.
        bench.reset();
        bench = std::make_unique<StatisticsBench>(requests);
        QString error;
        const auto figures = bench->firstRecord(&error);
        const StatisticsFigures rawFigures = bench->rawFigures();
        if (!figures)
            bench->difference = QStringLiteral("no record: ") + error;
        else if (rawFigures.orders == 0)
            bench->difference = QStringLiteral("no request in the range");
        else
            bench->difference = figures->differenceFrom(rawFigures);
    }
    // An empty text means that the figures match. The text is kept with the bench, so after a
    // difference both benchmarks of this size are skipped without building it again.
    if (bench->difference.isEmpty()) return bench.get();
    const std::string why = ("the app and SQLite give different figures: " + bench->difference).toStdString();
    state.SkipWithError(why.c_str());
    return nullptr;
}

void appStatistics(benchmark::State& state, int requests) {
    StatisticsBench* bench = benchFor(state, requests);
    if (!bench) return;
    // Every iteration opens new subscriptions and drops them on return, so each one waits for a
    // record and a page of its own.
    for (auto _ : state) benchmark::DoNotOptimize(bench->firstRecord());
}

void rawStatistics(benchmark::State& state, int requests) {
    StatisticsBench* bench = benchFor(state, requests);
    if (!bench) return;
    for (auto _ : state) benchmark::DoNotOptimize(bench->rawFigures());
}

}  // namespace

int main(int argc, char** argv) {
    // As the program starts.
    engine::readLocalTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<int> sizes = documentCounts(argc, argv, {10'000});
    for (int requests : sizes) {
        // Real time is used because the app's side spends part of its time waiting for events,
        // which the processor time of this thread would leave out.
        benchmark::RegisterBenchmark(sized("statistics/app", requests).c_str(), appStatistics, requests)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(sized("statistics/raw", requests).c_str(), rawStatistics, requests)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // The bench is a global, so without this it would be destroyed after main returns, when the
    // QApplication is already gone.
    bench.reset();
    for (int requests : sizes)
        summary.printRatio("statistics/raw [" + std::to_string(requests) + " requests]",
                           sized("statistics/app", requests), sized("statistics/raw", requests), 3);
    benchmark::Shutdown();
    return summary.anyFailed() ? 1 : 0;
}
