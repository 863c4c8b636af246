/*
 * Checks a WarningRecorder against Qt's real message handler by comparing the exact list stop()
 * returns. Each test keeps its recorder on the stack, so the earlier handler is back before the
 * next test installs another.
 */
#include <QThread>
#include <QtTest>

#include "tests/screens/warning_recorder.h"

// What a render counts as its warnings.
class WarningRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void keepsWarningsAndCriticalsOfAnyThreadWhileRecording() {
        WarningRecorder recorder;
        recorder.start();
        qWarning("a size of -1");
        qCritical("no such file");
        qDebug("a note");
        qInfo("more notes");
        QThread* worker = QThread::create([] { qWarning("from the back end"); });
        worker->start();
        // Joining the thread before stop() ensures its message is kept, and kept last.
        QVERIFY(worker->wait(5000));
        delete worker;

        QCOMPARE(recorder.stop(), (QStringList{"warning: a size of -1", "critical: no such file",
                                               "warning: from the back end"}));
    }

    void keepsNothingBetweenRecordings() {
        WarningRecorder recorder;
        recorder.start();
        qWarning("during the first render");
        QCOMPARE(recorder.stop().size(), 1);
        // The message must reach Qt Test's own handler: an expected message that never arrives
        // fails the test.
        QTest::ignoreMessage(QtWarningMsg, "between renders");
        qWarning("between renders");
        recorder.start();
        QCOMPARE(recorder.stop(), QStringList());
    }
};

QTEST_MAIN(WarningRecorderTest)
#include "tst_warning_recorder.moc"
