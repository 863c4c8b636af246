/*
 * Checks that an exception thrown in a timer callback, a queued slot or the error handler itself
 * is caught and leaves the event loop running, and that describeError() can put what was thrown
 * into words. init() installs a handler that appends each error's text and stack to two lists,
 * which the tests read once the loop has turned. A hand-written main() runs the tests under
 * engine::Application, in place of the application object a QTest macro would create.
 */
#include <QtTest>

#include "engine/application.h"
#include "engine/error_guard.h"

class ErrorGuardTest : public QObject {
    Q_OBJECT

    QStringList errors_;
    QStringList stacks_;

private slots:
    void init() {
        errors_.clear();
        stacks_.clear();
        engine::setUncaughtErrorHandler([this](const std::exception_ptr& e, const QString& stack) {
            errors_ << engine::describeError(e);
            stacks_ << stack;
        });
    }
    // The handlers capture this or a test's locals by reference, so none may stay installed after
    // its test.
    void cleanup() { engine::setUncaughtErrorHandler({}); }

    void timerCallbackErrorIsCaughtAndTheLoopRunsOn() {
        bool later = false;
        QTimer::singleShot(0, [] { throw std::runtime_error("timer failed"); });
        // Due after the throwing timer, so the flag shows that the loop outlived the exception.
        QTimer::singleShot(5, [&] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(errors_, QStringList({"timer failed"}));
        QVERIFY2(!stacks_.front().isEmpty(), "the guard gets the stack it can");
    }

    void slotErrorIsCaught() {
        QObject sender;
        // Queued, so the lambda throws from the event loop and not inside setObjectName(), in the
        // test's own call.
        QObject::connect(
            &sender, &QObject::objectNameChanged, &sender,
            [](const QString& name) { throw std::invalid_argument(name.toStdString()); },
            Qt::QueuedConnection);
        sender.setObjectName("bad name");
        QTRY_COMPARE(errors_, QStringList({"bad name"}));
    }

    void describesWhatIsThrown_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("standard exception") << 0 << "out of range";
        QTest::newRow("text") << 1 << "plain text";
        // GCC and Clang name int "i" in its type_info, which ties this row to them.
        QTest::newRow("anything else") << 2 << "exception of type i";
    }
    void describesWhatIsThrown() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        std::exception_ptr error;
        try {
            if (kind == 0) throw std::out_of_range("out of range");
            if (kind == 1) throw QStringLiteral("plain text");
            throw 42;
        } catch (...) {
            error = std::current_exception();
        }
        QCOMPARE(engine::describeError(error), text);
    }

    void failingHandlerDoesNotEscape() {
        int calls = 0;
        engine::setUncaughtErrorHandler([&](const std::exception_ptr&, const QString&) {
            ++calls;
            throw 1;
        });
        // Both calls must return normally, and the second shows that a handler which threw stays
        // installed.
        engine::reportUncaught(std::make_exception_ptr(std::runtime_error("x")));
        engine::reportUncaught(std::make_exception_ptr(std::runtime_error("y")));
        QCOMPARE(calls, 2);
    }
};

int main(int argc, char** argv) {
    engine::Application app(argc, argv);
    ErrorGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_guard.moc"
