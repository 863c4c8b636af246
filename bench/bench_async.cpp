// Delivery cost of the async core: one value through a ValueSubject and a
// chain of operators, against the bare queued call it is built on.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "engine/async/value_subject.h"

namespace {

// Delivers what is queued without running an event loop, so each iteration pays for its own
// delivery.
void drain() {
    QCoreApplication::sendPostedEvents();
}

void BM_QueuedCallBaseline(benchmark::State& state) {
    long delivered = 0;
    for (auto _ : state) {
        // The queued type is needed: on the same thread the default would call the function
        // directly and measure no event.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { ++delivered; }, Qt::QueuedConnection);
        drain();
    }
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_QueuedCallBaseline);

void BM_ValueSubjectDelivery(benchmark::State& state) {
    engine::ValueSubject<int> subject(0);
    long delivered = 0;
    auto subscription = subject.stream().listen([&](int) { ++delivered; });
    // Anything the subscription itself has queued is delivered before timing starts.
    drain();
    int value = 0;
    for (auto _ : state) {
        subject.add(++value);
        drain();
    }
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_ValueSubjectDelivery);

void BM_OperatorChainDelivery(benchmark::State& state) {
    engine::ValueSubject<int> subject(0);
    long delivered = 0;
    // No operator drops a value: 1, 2, 3 become 2, 4, 6, which are non-negative and differ from
    // each other, so every iteration runs the full chain.
    auto subscription = subject.stream()
                            .map([](int v) { return v * 2; })
                            .where([](const int& v) { return v >= 0; })
                            .distinct()
                            .listen([&](int) { ++delivered; });
    drain();
    int value = 0;
    for (auto _ : state) {
        subject.add(++value);
        drain();
    }
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_OperatorChainDelivery);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, as the baseline uses the application object as the
    // receiver of its calls.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
