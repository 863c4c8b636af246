#include <QtTest>

#include "app_main.h"
#include "engine/application.h"
#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "engine/async/value_subject.h"
#include "utils/file_logger.h"

namespace {

QString logText() {
    QFile file(*FileLogger::path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QCoro::Task<> failAfterATurn() {
    engine::Completer<void> turn;
    turn.complete();
    auto nextTurn = turn.future();
    co_await std::move(nextTurn);
    throw std::runtime_error("detached task failed");
}

}  // namespace

// Errors that background work leaves unhandled end up in the log, one entry
// each, and the program runs on.
class AppErrorGuardTest : public QObject {
    Q_OBJECT

    QTemporaryDir appData_;

private slots:
    void initTestCase() {
        QVERIFY(appData_.isValid());
        qputenv("APPDATA", appData_.path().toUtf8());
        FileLogger::init();
        installErrorGuard();
    }

    void timerStreamAndDetachedTaskErrorsAreLogged() {
        QTimer::singleShot(0, [] { throw std::runtime_error("timer callback failed"); });

        engine::ValueSubject<int> subject;
        auto subscription =
            subject.stream().listen([](int) { throw std::runtime_error("stream callback failed"); });
        subject.add(1);

        engine::detach(failAfterATurn());

        bool stillRunning = false;
        QTimer::singleShot(20, [&] { stillRunning = true; });
        QTRY_VERIFY(stillRunning);

        const QString log = logText();
        QCOMPARE(log.count("[AsyncZoneError]: "), 3);
        QCOMPARE(log.count("\n[AsyncZoneEnd]"), 3);
        for (const char* text : {"timer callback failed", "stream callback failed", "detached task failed"}) {
            const QRegularExpression entry(
                QStringLiteral(
                    R"(\] \[AsyncZoneError\]: %1\n\t\t\[AsyncZoneStack\]:\n#0 [^\n]+(\n#\d+ [^\n]+)*\n\[AsyncZoneEnd\]\n)")
                    .arg(QRegularExpression::escape(text)));
            QVERIFY2(entry.match(log).hasMatch(), text);
        }
    }
};

int main(int argc, char** argv) {
    engine::Application app(argc, argv);
    AppErrorGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_guard.moc"
