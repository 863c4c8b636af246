/*
 * Checks the helpers that turn callbacks into awaitable tasks and that share one task between two
 * consumers. The small coroutines below deliver a value or an error after a 1 ms timer, so the
 * helpers meet tasks that are still pending. Results are collected with awaitTask, and errorOf
 * turns a failure into text that can be compared.
 */
#include <qcoro/qcorotimer.h>
#include <QtTest>
#include <stdexcept>

#include "engine/error_guard.h"
#include "extensions/my_future.h"
#include "tests/support/await_task.h"

namespace {

QCoro::Task<int> later(int value) {
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(1));
    co_await std::move(sleeping);
    co_return value;
}

// Just the pointer is kept across the suspension, so the message must outlive the wait, as string
// literals do.
QCoro::Task<int> failingLater(const char* message) {
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(1));
    co_await std::move(sleeping);
    throw std::runtime_error(message);
}

std::exception_ptr failure(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

// A success yields "no error", which differs from the messages expected below. Exceptions other
// than std::runtime_error pass through and fail the test.
QString errorOf(QCoro::Task<int> task) {
    try {
        testing::awaitTask(std::move(task));
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

}  // namespace

class MyFutureTest : public QObject {
    Q_OBJECT

private slots:
    void callBackSettlesOnce() {
        // The first call settles the task. The later done(2) and the late failure are ignored, and
        // below a failure that comes first wins in the same way.
        QCOMPARE(testing::awaitTask(MyFuture::callBack<int>([](auto done, auto fail) {
                     done(1);
                     done(2);
                     fail(failure("late"));
                 })),
                 1);
        QCOMPARE(errorOf(MyFuture::callBack<int>([](auto done, auto fail) {
                     fail(failure("first"));
                     done(2);
                 })),
                 QStringLiteral("first"));
    }

    void callBackCompletesLater() {
        std::function<void(int)> keep;
        // done is copied out and called after the callback has returned, once the event loop runs
        // the zero timer.
        auto task = MyFuture::callBack<int>([&](auto done, auto) { keep = done; });
        QTimer::singleShot(0, [&] { keep(7); });
        QCOMPARE(testing::awaitTask(std::move(task)), 7);
    }

    void callBackFollowsAPendingValue() {
        // done also accepts a task. The outer task then takes on its value or, in the next check,
        // its error.
        QCOMPARE(testing::awaitTask(MyFuture::callBack<int>([](auto done, auto) { done(later(5)); })), 5);
        QCOMPARE(errorOf(MyFuture::callBack<int>([](auto done, auto) { done(failingLater("lost")); })),
                 QStringLiteral("lost"));
    }

    void callBackWithoutValue() {
        bool finished = false;
        // The closure is a temporary, but it lives until the full expression ends, so its captures
        // stay valid while awaitTask runs.
        testing::awaitTask([&]() -> QCoro::Task<> {
            auto calling = MyFuture::callBack<void>([](auto done, auto) { done(); });
            co_await std::move(calling);
            finished = true;
        }());
        QVERIFY(finished);
    }

    void doBeforeSharesTheResult() {
        std::optional<QCoro::Task<int>> busy;
        // Tasks can be moved but not copied, so the step is moved into busy to keep it beyond the
        // callback.
        auto result =
            MyFuture::doBefore(later(3), [&](QCoro::Task<int> step) { busy.emplace(std::move(step)); });
        QVERIFY(busy.has_value());
        QCOMPARE(testing::awaitTask(std::move(*busy)), 3);
        QCOMPARE(testing::awaitTask(std::move(result)), 3);
    }

    void doBeforeSharesTheError() {
        std::optional<QCoro::Task<int>> busy;
        auto result = MyFuture::doBefore(failingLater("broken"),
                                         [&](QCoro::Task<int> step) { busy.emplace(std::move(step)); });
        // Here the result is awaited before the step, the reverse of the test above, and both must
        // still receive the error.
        QCOMPARE(errorOf(std::move(result)), QStringLiteral("broken"));
        QCOMPARE(errorOf(std::move(*busy)), QStringLiteral("broken"));
    }
};

QTEST_GUILESS_MAIN(MyFutureTest)
#include "tst_my_future.moc"
