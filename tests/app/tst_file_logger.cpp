#include <QtTest>

#include "utils/file_logger.h"

namespace {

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
