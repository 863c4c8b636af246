/*
 * Checks reading a picked picture by its path, as file info, through an image provider and as a
 * decoded first frame. One small PNG is written to a temporary folder at the start and shared by
 * the reading tests. The failure rows add their own files beside it and expect a runtime_error
 * whose text tells an unreadable file from one without an image.
 */
#include <QtTest>

#include "extensions/xx_file.h"
#include "tests/support/await_task.h"

class XXFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString picture_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        picture_ = folder_.filePath("picked.png");
        // Unequal sides would reveal swapped width and height, and PNG is lossless, so the red can
        // be compared exactly.
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture_));
    }

    void fileAndProviderReadThePickedPath() {
        QCOMPARE(XXFile::file(picture_).absoluteFilePath(), QFileInfo(picture_).absoluteFilePath());
        QVERIFY(XXFile::file(picture_).exists());
        const QImage shown = XXFile::provider(picture_)->read();
        QCOMPARE(shown.size(), QSize(3, 2));
    }

    void uIImageDecodesTheFirstFrame() {
        const QImage image = testing::awaitTask(XXFile::uIImage(picture_));
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    }

    void uIImageFailsOnUnreadableOrNonImageFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.png" << QByteArray() << "Cannot read";
        QTest::newRow("not an image") << "notes.png" << QByteArray("plain text") << "holds no image";
        QTest::newRow("empty file") << "empty.png" << QByteArray("") << "holds no image";
    }
    void uIImageFailsOnUnreadableOrNonImageFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = folder_.filePath(name);
        // This row needs a path with no file behind it; the others are written first, even the
        // empty one.
        if (name != "missing.png") {
            // The file closes at the end of this block, so its content is on disk before decoding
            // starts.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        try {
            testing::awaitTask(XXFile::uIImage(path));
            // Reached only if decoding did not throw, which would be the wrong outcome for each
            // row.
            QFAIL("an image was decoded");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(XXFileTest)
#include "tst_xx_file.moc"
