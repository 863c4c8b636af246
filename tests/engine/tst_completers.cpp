/*
 * Exercises the asynchronous building blocks: completers that finish once per cycle, firstWhere
 * over a stream, and detach for tasks nobody awaits. Tests start a coroutine, complete or feed its
 * source, and then run the event loop through awaitTask or the QTRY macros until the result
 * arrives. Much depends on what has already happened before the loop turns, so the order of the
 * statements is part of what is tested. The return values of complete and completeError matter as
 * well, and differ between the completer types.
 */
#include <qcoro/qcorotimer.h>
#include <QtTest>

#include "engine/async/detach.h"
#include "engine/async/first_where.h"
#include "engine/async/resettable_completer.h"
#include "engine/async/stream_controller.h"
#include "engine/async/value_completer.h"
#include "engine/async/value_subject.h"
#include "tests/support/await_task.h"

using namespace std::chrono_literals;
using engine::Completer;
using engine::ResettableCompleter;
using engine::ValueCompleter;

namespace {

// Gives the value only after the timer fires, so the task is still pending when it is returned and
// needs a running event loop to finish. The timer lives in the coroutine's frame and stays alive
// across the wait.
QCoro::Task<int> valueLater(int value, std::chrono::milliseconds delay) {
    QTimer timer;
    timer.start(delay);
    co_await timer;
    co_return value;
}

// Waits first so that the error arrives from the loop, after the caller already holds the task.
// Only the pointer is kept during the wait, so the message must outlive it; a string literal does.
QCoro::Task<int> failLater(const char* message) {
    QCoro::Task<int> later = valueLater(0, 1ms);
    co_await later;
    throw std::runtime_error(message);
}

// The text of the error the task ends with, or "" when it gives a value.
template <class T>
QString errorOf(QCoro::Task<T> task) {
    // awaitTask rethrows what the task ended with. Catching everything lets describeError turn any
    // exception type into text.
    try {
        testing::awaitTask(std::move(task));
    } catch (...) {
        return engine::describeError(std::current_exception());
    }
    return {};
}

}  // namespace

class CompletersTest : public QObject {
    Q_OBJECT

private slots:
    void completerResumesWaitersFromTheLoop() {
        Completer<int> completer;
        bool resumed = false;
        // The lambda captures nothing and gets its state as parameters. Parameters are kept in the
        // coroutine's frame, whereas captures would go with the temporary lambda at the end of
        // this statement, before the coroutine resumes. The Completer is copied, yet completing
        // the original wakes the waiter, so copies share their state.
        auto waiter = [](Completer<int> c, bool& flag) -> QCoro::Task<int> {
            QCoro::Task<int> waiting = c.future();
            const int v = co_await waiting;
            flag = true;
            co_return v;
        }(completer, resumed);
        QVERIFY(completer.complete(4));
        QVERIFY2(!resumed, "waiters must not run inside complete()");
        QCOMPARE(testing::awaitTask(std::move(waiter)), 4);
        // The first value wins: a second complete is refused with false, and a future taken
        // afterwards still gives 4.
        QVERIFY(!completer.complete(5));
        QCOMPARE(testing::awaitTask(completer.future()), 4);
    }

    void completerCarriesItsError() {
        Completer<void> completer;
        // True means the error was taken. ResettableCompleter and ValueCompleter give false here
        // even then.
        QVERIFY(completer.completeError(std::make_exception_ptr(std::runtime_error("refused"))));
        QVERIFY(!completer.complete());
        QCOMPARE(errorOf(completer.future()), QStringLiteral("refused"));
    }

    void resettableCompleterCycles() {
        ResettableCompleter<bool> busy;
        QVERIFY(busy.loading());
        QVERIFY(busy.complete(true));
        QVERIFY(!busy.complete(false));
        QVERIFY(busy.isCompleted());
        QCOMPARE(testing::awaitTask(busy.future()), true);

        busy.reset();
        QVERIFY(busy.loading());
        // False although the error is taken, as the checks below show. The return value therefore
        // cannot tell a first error from an ignored one; only the text, still "save failed" after
        // "again", can.
        QVERIFY(!busy.completeError(std::make_exception_ptr(std::runtime_error("save failed"))));
        QVERIFY(busy.isCompleted());
        QCOMPARE(errorOf(busy.future()), QStringLiteral("save failed"));
        QVERIFY(!busy.completeError(std::make_exception_ptr(std::runtime_error("again"))));
        QCOMPARE(errorOf(busy.future()), QStringLiteral("save failed"));

        // A reset also clears a failed cycle. The true that follows says the completion was
        // accepted; the value it carries is false.
        busy.reset();
        QVERIFY(busy.complete(false));

        ResettableCompleter<void> saving;
        QVERIFY(saving.loading());
        QVERIFY(saving.complete());
        QVERIFY(!saving.complete());
        testing::awaitTask(saving.future());
    }

    void valueCompleterKeepsItsValue() {
        ValueCompleter<QString> printers;
        QVERIFY(!printers.isCompleted());
        // complete gives a task here, not a plain bool, because the value may itself be pending.
        // Its result tells whether this call supplied the value: true for "PDF", false for
        // "Other", which leaves "PDF" in place.
        QCOMPARE(testing::awaitTask(printers.complete(QStringLiteral("PDF"))), true);
        QCOMPARE(printers.value(), std::optional<QString>("PDF"));
        QCOMPARE(testing::awaitTask(printers.complete(QStringLiteral("Other"))), false);
        QCOMPARE(testing::awaitTask(printers.future()), QStringLiteral("PDF"));
        printers.reset();
        QVERIFY(!printers.isCompleted());
        QVERIFY(!printers.value());
    }

    void valueCompleterFollowsAPendingValue() {
        ValueCompleter<int> completer;
        // The cycle is claimed at once, while value() stays empty until the 5 ms have passed. Code
        // that needs the value must await the future and not rely on isCompleted.
        auto completion = completer.complete(valueLater(9, 5ms));
        QVERIFY2(completer.isCompleted(), "the cycle is complete as soon as it is given a pending value");
        QVERIFY(!completer.value());
        QCOMPARE(testing::awaitTask(std::move(completion)), true);
        QCOMPARE(completer.value(), std::optional<int>(9));
        QCOMPARE(testing::awaitTask(completer.future()), 9);
    }

    void valueCompleterMadeWithAFailingValueHoldsItsError() {
        // The constructor starts a cycle that is already claimed. The failure comes 1 ms later
        // through the future, and value() stays empty.
        ValueCompleter<int> completer(failLater("no printer"));
        QVERIFY(completer.isCompleted());
        QCOMPARE(errorOf(completer.future()), QStringLiteral("no printer"));
        QVERIFY(!completer.value());
    }

    void valueCompleterErrorClearsAndAlwaysGivesFalse() {
        ValueCompleter<int> completer;
        QVERIFY(!completer.completeError(std::make_exception_ptr(std::runtime_error("offline"))));
        QVERIFY(completer.isCompleted());
        QCOMPARE(errorOf(completer.future()), QStringLiteral("offline"));
        // An error uses up the cycle just as a value does, so a value given afterwards is refused
        // until a reset.
        QCOMPARE(testing::awaitTask(completer.complete(1)), false);
    }

    void resetDuringAPendingValueLeavesTheNewCycleAlone() {
        ValueCompleter<int> completer;
        // Taken before the reset, so it belongs to the old cycle. The late 1 still reaches this
        // future and its completion, but must not leak into the cycle begun by reset, which stays
        // open and empty.
        auto oldCycle = completer.future();
        auto completion = completer.complete(valueLater(1, 5ms));
        completer.reset();
        QCOMPARE(testing::awaitTask(std::move(completion)), true);
        QCOMPARE(testing::awaitTask(std::move(oldCycle)), 1);
        QVERIFY(!completer.isCompleted());
        QVERIFY(!completer.value());
    }

    void firstWhereTakesTheFirstMatch() {
        engine::ValueSubject<int> subject(1);
        // Nothing is awaited before the adds, so firstWhere has to be listening by the time it
        // returns. Of 1, 2, 3 and 4, the first above 2 is 3; the later 4 changes nothing.
        auto first = engine::firstWhere<int>(
            subject.stream(), [](const int& v) { return v > 2; }, 5s);
        subject.add(2);
        subject.add(3);
        subject.add(4);
        QCOMPARE(testing::awaitTask(std::move(first)), 3);
        // The subscription must end with the match, or each call would leave a listener behind on
        // a long-lived subject.
        QCOMPARE(subject.listenerCount(), std::size_t(0));
    }

    void firstWhereFails() {
        // Three ways to end without a match. Here the test accepts any value but none comes, so
        // only the time limit can end the wait, and it too must drop the listener.
        engine::StreamController<int> timeout;
        QCOMPARE(errorOf(engine::firstWhere<int>(
                     timeout.stream(), [](const int&) { return true; }, 20ms)),
                 QStringLiteral("No matching value within 20 ms"));
        QCOMPARE(timeout.listenerCount(), std::size_t(0));

        engine::StreamController<int> ended;
        // 1 does not pass v > 5 and then the stream closes, which fails the wait at once instead
        // of after the 5 s.
        auto none = engine::firstWhere<int>(
            ended.stream(), [](const int& v) { return v > 5; }, 5s);
        ended.add(1);
        ended.close();
        QCOMPARE(errorOf(std::move(none)), QStringLiteral("No element"));

        engine::StreamController<int> failing;
        // An error on the stream ends the wait with that same error, though the predicate would
        // take any value.
        auto failed = engine::firstWhere<int>(
            failing.stream(), [](const int&) { return true; }, 5s);
        failing.addError(std::make_exception_ptr(std::runtime_error("permission-denied")));
        QCOMPARE(errorOf(std::move(failed)), QStringLiteral("permission-denied"));
    }

    void detachedTaskErrorReachesTheGuard() {
        QStringList errors;
        // The handler is global and refers to the local list, so it is cleared at the end of the
        // test, before the list goes away.
        engine::setUncaughtErrorHandler(
            [&](const std::exception_ptr& e, const QString&) { errors << engine::describeError(e); });
        bool finished = false;
        engine::detach([](bool& done) -> QCoro::Task<> {
            QCoro::Task<int> later = valueLater(0, 1ms);
            co_await later;
            done = true;
        }(finished));
        engine::detach(failLater("lost write"));
        // Nobody holds the detached tasks, so the test can only poll their effects while the loop
        // runs. The exact list also shows that the task that succeeded reported nothing.
        QTRY_VERIFY(finished);
        QTRY_COMPARE(errors, QStringList({"lost write"}));
        engine::setUncaughtErrorHandler({});
    }
};

QTEST_GUILESS_MAIN(CompletersTest)
#include "tst_completers.moc"
