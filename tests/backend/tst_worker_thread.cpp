#include <QtTest>
#include <stdexcept>
#include <thread>

#include "backend/worker_thread.h"
#include "tests/support/await_task.h"
#include "tests/support/database_errors.h"

using testing::failureOf;

namespace {

// What the thread did with its state, as the test thread sees it afterwards.
struct Journal {
    int opens = 0;
    QThread* openedOn = nullptr;
    QThread* destroyedOn = nullptr;
    QStringList work;
};

struct RecordingState {
    Journal& journal;
    explicit RecordingState(Journal& j) : journal(j) {
        ++journal.opens;
        journal.openedOn = QThread::currentThread();
    }
    ~RecordingState() { journal.destroyedOn = QThread::currentThread(); }
};

using Worker = backend::WorkerThread<RecordingState>;

Worker::Opener recordingOpener(Journal& journal) {
    return [&journal] { return std::make_unique<RecordingState>(journal); };
}

}  // namespace

// The one thread that owns a state: where it opens, works and closes, and
// what callers hear when it cannot open or is closed.
class WorkerThreadTest : public QObject {
    Q_OBJECT

private slots:
    void theStateLivesOnItsThreadFromFirstUseToClose() {
        Journal journal;
        QObject home;
        {
            Worker worker("worker", recordingOpener(journal));
            QCOMPARE(journal.opens, 0);
            worker.post([](RecordingState& state) { state.journal.work << "posted"; });
            auto first = worker.run<QString>(&home, [](RecordingState& state) {
                state.journal.work << "run";
                return QStringLiteral("answer");
            });
            // An HTTP handler's thread waits for its answer without any event loop.
            QString called;
            std::thread handler([&] {
                called = worker.call<QString>([](RecordingState& state) {
                    state.journal.work << "called";
                    return QStringLiteral("called back");
                });
            });
            handler.join();
            QCOMPARE(called, QString("called back"));
            QCOMPARE(testing::awaitTask(std::move(first)), QString("answer"));
            QCOMPARE(journal.work, QStringList({"posted", "run", "called"}));
            QCOMPARE(journal.opens, 1);
            QVERIFY(journal.openedOn != QThread::currentThread());

            worker.close();
            QCOMPARE(journal.destroyedOn, journal.openedOn);
            QCOMPARE(failureOf(worker.run<void>(&home, [](RecordingState&) {})), QString("unavailable"));
            QVERIFY_THROWS_EXCEPTION(engine::db::DatabaseError, worker.call<void>([](RecordingState&) {}));
        }
        QCOMPARE(journal.work.size(), 3);
    }

    void aFailedOpenFailsEveryLaterCallWithItsError() {
        int opens = 0;
        Worker worker("worker", [&opens]() -> std::unique_ptr<RecordingState> {
            ++opens;
            throw std::runtime_error("the file is no database");
        });
        QObject home;
        std::exception_ptr posted;
        worker.post([](RecordingState&) {}, [&posted](std::exception_ptr error) { posted = error; });
        for (int call = 0; call < 2; ++call) {
            try {
                testing::awaitTask(worker.run<int>(&home, [](RecordingState&) { return 1; }));
                QFAIL("the call succeeded");
            } catch (const std::runtime_error& error) {
                QCOMPARE(QString(error.what()), QString("the file is no database"));
            }
        }
        QVERIFY(posted);
        QCOMPARE(opens, 1);
    }

    // A caller gone before the answer is not resumed: its coroutine would
    // touch what no longer exists.
    void noAnswerReachesACallerThatIsGone() {
        Journal journal;
        Worker worker("worker", recordingOpener(journal));
        bool answered = false;
        auto home = std::make_unique<QObject>();
        auto caller = [](Worker& w, QObject* h, bool& done) -> QCoro::Task<> {
            QCoro::Task<> slowWork = w.run<void>(h, [](RecordingState&) { QThread::msleep(50); });
            co_await slowWork;
            done = true;
        };
        auto pending = caller(worker, home.get(), answered);
        home.reset();
        // Work queued after it comes back, so its answer had its turn.
        QObject other;
        testing::awaitTask(worker.run<void>(&other, [](RecordingState&) {}));
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }
};

QTEST_GUILESS_MAIN(WorkerThreadTest)
#include "tst_worker_thread.moc"
