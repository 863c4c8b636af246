#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/parallel_for.h"

// Work spread over the thread pool: every item once, errors as one
// thread would meet them, and no wait on a pool with no idle thread.
class ParallelForTest : public QObject {
    Q_OBJECT

private slots:
    void everyItemRunsOnce_data() {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("minChunk");
        QTest::newRow("nothing") << qsizetype(0) << qsizetype(256);
        QTest::newRow("one") << qsizetype(1) << qsizetype(256);
        QTest::newRow("below two ranges") << qsizetype(511) << qsizetype(256);
        QTest::newRow("uneven ranges") << qsizetype(10'007) << qsizetype(256);
        QTest::newRow("one item a range") << qsizetype(1'000) << qsizetype(1);
        QTest::newRow("a zero minimum") << qsizetype(300) << qsizetype(0);
    }
    void everyItemRunsOnce() {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, minChunk);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        engine::parallelFor(count, minChunk, [&](qsizetype i) { ++runs[static_cast<std::size_t>(i)]; });
        for (qsizetype i = 0; i < count; ++i) QCOMPARE(runs[static_cast<std::size_t>(i)].load(), 1);
    }

    // Ranges cover the items once each, none of them empty.
    void rangesSplitTheItems_data() {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("minChunk");
        QTest::newRow("ranges of two, one left") << qsizetype(33) << qsizetype(1);
        QTest::newRow("uneven") << qsizetype(1'000) << qsizetype(7);
        QTest::newRow("exact") << qsizetype(1'024) << qsizetype(256);
    }
    void rangesSplitTheItems() {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, minChunk);
        QMutex lock;
        QList<std::pair<qsizetype, qsizetype>> ranges;
        engine::parallelChunks(count, minChunk, [&](qsizetype begin, qsizetype end) {
            const QMutexLocker locked(&lock);
            ranges << std::pair(begin, end);
        });
        std::sort(ranges.begin(), ranges.end());
        qsizetype next = 0;
        for (const auto& [begin, end] : ranges) {
            QCOMPARE(begin, next);
            QVERIFY(end > begin);
            next = end;
        }
        QCOMPARE(next, count);
    }

    // Fewer items than two ranges hold stay on the calling thread.
    void smallCountsStayOnTheCallingThread() {
        std::atomic<int> elsewhere{0};
        QThread* caller = QThread::currentThread();
        engine::parallelFor(511, 256, [&](qsizetype) {
            if (QThread::currentThread() != caller) ++elsewhere;
        });
        QCOMPARE(elsewhere.load(), 0);
    }

    // The lowest failing range's error, once every range has ended: the
    // failing range stops at its error, every other range runs to its end,
    // and nothing runs after the call has thrown. Whatever the number of
    // cores decides about the ranges.
    void theFirstRangesErrorIsThrownOnceAllEnded() {
        constexpr qsizetype kCount = 20'000;
        QMutex lock;
        QList<std::pair<qsizetype, qsizetype>> ranges;
        std::atomic<int> ran{0}, running{0};
        std::atomic<bool> slowRangeEnded{false};
        const auto runRange = [&](qsizetype begin, qsizetype end) {
            {
                const QMutexLocker locked(&lock);
                ranges << std::pair(begin, end);
            }
            ++running;
            const auto ended = qScopeGuard([&] { --running; });
            for (qsizetype i = begin; i < end; ++i) {
                ++ran;
                if (i == kCount - 1) throw std::runtime_error("last");
                if (i == 150) throw std::runtime_error("early");
            }
            // A range still busy when the others have thrown is waited for.
            if (begin <= kCount / 2 && kCount / 2 < end) {
                QThread::msleep(100);
                slowRangeEnded = true;
            }
        };
        try {
            engine::parallelChunks(kCount, 100, runRange);
            QFAIL("no error thrown");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("early"));
            QCOMPARE(running.load(), 0);
            QVERIFY(slowRangeEnded.load());
        }
        const int ranAtThrow = ran.load();
        QTest::qWait(50);
        QCOMPARE(ran.load(), ranAtThrow);

        std::sort(ranges.begin(), ranges.end());
        qsizetype next = 0, earlyRangeEnd = 0;
        for (const auto& [begin, end] : ranges) {
            QCOMPARE(begin, next);
            if (begin <= 150 && 150 < end) earlyRangeEnd = end;
            next = end;
        }
        QCOMPARE(next, kCount);
        QVERIFY2(ranges.size() > 1, "the items were split into ranges");
        // Only the early range left items out: those after its error.
        QCOMPARE(ranAtThrow, int(kCount - (earlyRangeEnd - 151)));
    }

    // Tasks that hold every pool thread leave the work to the calling thread.
    void aBusyPoolLeavesTheWorkToTheCaller() {
        QThreadPool* pool = QThreadPool::globalInstance();
        QSemaphore started, release;
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            pool->start([&] {
                started.release();
                release.acquire();
            });
        QVERIFY(started.tryAcquire(threads, 5000));
        std::atomic<int> ran{0};
        engine::parallelFor(10'000, 10, [&](qsizetype) { ++ran; });
        release.release(threads);
        pool->waitForDone();
        QCOMPARE(ran.load(), 10'000);
    }
};

QTEST_GUILESS_MAIN(ParallelForTest)
#include "tst_parallel_for.moc"
