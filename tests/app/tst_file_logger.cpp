#include <QtTest>

#include "engine/log_redaction.h"
#include "utils/file_logger.h"

namespace {

// What reached the debug output, after the process's log redaction.
QStringList debugOutput;
QtMessageHandler testlibHandler = nullptr;
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    debugOutput << message;
    testlibHandler(type, context, message);
}

const QString kStamp = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?)");

QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n');
}

}  // namespace

class FileLoggerTest : public QObject {
    Q_OBJECT

    QTemporaryDir appData_;

private slots:
    void initTestCase() {
        testlibHandler = qInstallMessageHandler(capture);
        engine::installLogRedaction();
    }

    void init() {
        QVERIFY(appData_.isValid());
        qputenv("APPDATA", appData_.path().toUtf8());
    }

    void firstLineThenEntries() {
        FileLogger::init();
        QCOMPARE(FileLogger::path(), std::optional<QString>(appData_.path() + "/tavok_crash_debug_log.txt"));
        FileLogger::log("Starting runMain");
        FileLogger::log("two\nlines");
        const QStringList lines = linesOf(*FileLogger::path());
        QCOMPARE(lines.size(), 5);  // four lines and the empty text after the last line feed
        QVERIFY2(QRegularExpression("^--- App Launched at " + kStamp + " ---$").match(lines[0]).hasMatch(),
                 qPrintable(lines[0]));
        QVERIFY2(QRegularExpression("^\\[" + kStamp + "\\] Starting runMain$").match(lines[1]).hasMatch(),
                 qPrintable(lines[1]));
        QVERIFY(lines[2].endsWith("] two"));
        QCOMPARE(lines[3], QStringLiteral("lines"));
        QCOMPARE(lines[4], QString());
    }

    void eachStartRewritesTheFile() {
        FileLogger::init();
        FileLogger::log("first run");
        FileLogger::init();
        FileLogger::log("second run");
        const QStringList lines = linesOf(*FileLogger::path());
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("--- App Launched at "));
        QVERIFY(lines[1].endsWith("] second run"));
    }

    void withoutAppDataTheStandardFolderIsUsed() {
        qunsetenv("APPDATA");
        QStandardPaths::setTestModeEnabled(true);
        FileLogger::init();
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/tavok_crash_debug_log.txt";
        QCOMPARE(FileLogger::path(), std::optional<QString>(expected));
        QVERIFY(linesOf(expected).first().startsWith("--- App Launched at "));
        QFile::remove(expected);
    }

    void secretsAreRedacted_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("verification mail link")
            << "Opened tavok://auth/action?mode=verifyEmail&oobCode=Xy_9-k2&lang=fr"
            << "Opened tavok://auth/action?mode=verifyEmail&oobCode=[redacted]&lang=fr";
        QTest::newRow("reset link, code last")
            << "link: tavok://auth/action?mode=resetPassword&oobCode=abc123"
            << "link: tavok://auth/action?mode=resetPassword&oobCode=[redacted]";
        QTest::newRow("invitation link")
            << "Handling "
               "https://play.google.com/store/apps/details?id=com.tavok&invite=%7B%22s1%22%3A%22admin%22%7D"
               "&inviteToken=q1w2e3 now"
            << "Handling https://play.google.com/store/apps/details?id=com.tavok&invite=[redacted]"
               "&inviteToken=[redacted] now";
        QTest::newRow("link inside another link's parameter")
            << "start link "
               "https://tavok.app/?link=https%3A%2F%2Fx.dz%2Fa%3Fmode%3Dx%26oobCode%3DZZ9%26lang%3Dar"
            << "start link "
               "https://tavok.app/?link=https%3A%2F%2Fx.dz%2Fa%3Fmode%3Dx%26oobCode%3D[redacted]%26lang%3Dar";
        QTest::newRow("OAuth redirect") << "GET /callback?state=s1&code=4/0Ab-x&scope=email HTTP/1.1"
                                        << "GET /callback?state=s1&code=[redacted]&scope=email HTTP/1.1";
        QTest::newRow("bearer header") << "Authorization: Bearer eyJhbGciOi.eyJ1aWQi.c2ln"
                                       << "Authorization: Bearer [redacted]";
        QTest::newRow("refresh answer")
            << R"(answer {"access_token": "ya29.a0", "expires_in": 3599, "refresh_token":"1//0g", "id_token": "eyJ"})"
            << R"(answer {"access_token": "[redacted]", "expires_in": 3599, "refresh_token":"[redacted]", "id_token": "[redacted]"})";
        QTest::newRow("token parameter") << "POST /token?token=abc&grant_type=refresh_token"
                                         << "POST /token?token=[redacted]&grant_type=refresh_token";
        QTest::newRow("nothing secret") << "Opened tavok://auth/action?mode=verifyEmail&lang=fr encoded=1"
                                        << "Opened tavok://auth/action?mode=verifyEmail&lang=fr encoded=1";
    }
    void secretsAreRedacted() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        FileLogger::init();
        debugOutput.clear();
        FileLogger::log(line);
        QVERIFY2(linesOf(*FileLogger::path()).at(1).endsWith("] " + expected),
                 qPrintable(linesOf(*FileLogger::path()).at(1)));
        QCOMPARE(debugOutput.size(), 1);
        QVERIFY2(debugOutput.first().endsWith("] " + expected), qPrintable(debugOutput.first()));
        // Written straight to the debug output, whatever the caller.
        debugOutput.clear();
        qDebug().noquote() << line;
        qInfo("%s", qPrintable(line));
        QCOMPARE(debugOutput, QStringList({expected, expected}));
    }

    void unwritableFolderLosesNothingButTheFile() {
        // A file where the folder should be: nothing can be created below it.
        QFile blocker(appData_.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("APPDATA", blocker.fileName().toUtf8());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to initialize file logger: "));
        FileLogger::init();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[" + kStamp + "\\] still running$"));
        FileLogger::log("still running");
        QVERIFY(!QFile::exists(*FileLogger::path()));
    }
};

QTEST_GUILESS_MAIN(FileLoggerTest)
#include "tst_file_logger.moc"
