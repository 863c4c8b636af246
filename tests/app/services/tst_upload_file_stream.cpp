/*
 * Uploads bytes through the app's upload class to a temporary back end and checks what comes out
 * on each side: the progress told to listeners, the download link, the bytes served under it, the
 * links dropped from the picture cache and the banners shown when a delete fails. A new back end
 * with a signed-in owner is set up before each test and torn down after it. Uploads run
 * asynchronously, so the tests await the link first and then let the event loop deliver what may
 * still be queued.
 */
#include <httplib.h>

#include <QBuffer>
#include <QImage>
#include <QtTest>
#include <memory>

#include "backend/functions_server.h"
#include "engine/database/database_error.h"
#include "services/product_photo_path.h"
#include "services/upload_file_stream.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"

using Banner = QPair<ServiceUi::BannerKind, QString>;

namespace {

// The content type given here is what the download server must send back as its Content-Type
// header.
SettableMetadata png() {
    return {QStringLiteral("image/png"), {{QStringLiteral("picked"), QStringLiteral("crop")}}};
}

QByteArray bytesOfSize(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern runs through 0 to 250 and repeats every 251 bytes, a length that does not divide
    // 64 KiB. Offset 0 holds 0 and offset 65536 holds 175, so blocks of that size stored in the
    // wrong order would not compare equal.
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i * 7 % 251);
    return bytes;
}

// The link's status, body and content type as the download server answers them.
struct Fetched {
    // Stays 0 when the link does not belong to this back end or no answer came, which keeps such
    // cases apart from a real 404.
    int status = 0;
    QByteArray body;
    QString contentType;
};

}  // namespace

// Picture uploads on a whole temporary back end, signed in as the owner of
// store s1: real file storage, real download links.
class UploadFileStreamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryBackend> backend_;
    // Links handed to the cache hook, in order and with repeats, so a test can count how often a
    // picture was dropped.
    QStringList evicted_;

    Fetched fetch(const QString& link) {
        const QString base = backend_->functions().baseUrl();
        if (!link.startsWith(base)) return {};
        httplib::Client client("127.0.0.1", backend_->functions().port());
        // The client already holds host and port, so the base address is cut off and the rest of
        // the link is requested.
        const auto result = client.Get(link.mid(base.size()).toStdString());
        if (!result) return {};
        return {result->status, QByteArray::fromStdString(result->body),
                QString::fromStdString(result->get_header_value("Content-Type"))};
    }

    // The moment is fixed, so calls with the same microsecond give the same path; the delete test
    // relies on this to rebuild the path for its expected banner.
    static QString photoPath(int microsecond = 456) {
        return productPhotoPath("s1", "p1",
                                engine::DateTime::local(2026, 12, 14, 9, 30, 5, 123, microsecond));
    }

private slots:
    void init() {
        backend_ = std::make_unique<testing::TemporaryBackend>();
        const QString owner = backend_->device().signUp("owner@feustop.dz");
        // The user owns s1 and has no role in any other store, which is what the refused upload to
        // s2 depends on.
        backend_->seedStore("s1", {{owner, "owner"}});
        evicted_.clear();
        // The hook is static and captures this object, so cleanup replaces it with an empty one.
        // The co_return makes the lambda a coroutine that yields the task the hook has to return.
        UploadFileStream::setCacheManager([this](QString link) -> QCoro::Task<> {
            evicted_ << link;
            co_return;
        });
    }
    void cleanup() {
        UploadFileStream::setCacheManager({});
        backend_.reset();
    }

    void progressRisesToOneThenEndsOnZero_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("several chunks") << qsizetype(300 * 1024 + 7);
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("empty") << qsizetype(0);
    }
    void progressRisesToOneThenEndsOnZero() {
        QFETCH(qsizetype, size);
        const QByteArray bytes = bytesOfSize(size);
        const UploadFileStream upload = UploadFileStream::updateBytes(bytes, png(), photoPath());
        // Listening starts before the link is awaited, so the recorder is there while the upload
        // runs.
        testing::StreamRecorder<double> progress(upload.progress());

        const QString link = testing::awaitTask(upload.downloadUrl());
        // The link can be ready before the last progress value has been delivered, so the event
        // loop runs on until the stream ends.
        QTRY_VERIFY(progress.done());
        QCOMPARE(progress.errors(), std::vector<QString>());

        const std::vector<double>& told = progress.values();
        // Guards the index below as well: with fewer than two values the unsigned size() - 2 would
        // wrap around.
        QVERIFY2(told.size() >= 2, qPrintable(QString::number(told.size())));
        QCOMPARE(told.back(), 0.0);
        QCOMPARE(told[told.size() - 2], 1.0);
        // Stops before the pair 1.0 and 0.0, where the value is meant to fall. For 0, 0.5, 1, 0 it
        // compares 0 with 0.5 and 0.5 with 1, then ends; for 1, 0 it does not run.
        for (std::size_t i = 0; i + 2 < told.size(); ++i) {
            QVERIFY(told[i] >= 0.0);
            QVERIFY(told[i] <= told[i + 1]);
        }
        // More than three values means at least two steps before the closing 1.0 and 0.0, so a
        // large upload has to tell of its way and not just of its end.
        if (size > 64 * 1024) QVERIFY(told.size() > 3);

        const Fetched served = fetch(link);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
        QCOMPARE(served.contentType, QString("image/png"));
        QCOMPARE(evicted_, QStringList{link});
    }

    // The first listener may come after the upload ended; later ones hear only the end.
    void theFirstListenerHearsWhatCameBeforeIt() {
        const UploadFileStream upload =
            UploadFileStream::updateBytes(bytesOfSize(200 * 1024), png(), photoPath());
        testing::awaitTask(upload.downloadUrl());

        testing::StreamRecorder<double> first(upload.progress());
        QTRY_VERIFY(first.done());
        QVERIFY(first.values().size() >= 2);
        QCOMPARE(first.values().back(), 0.0);
        QCOMPARE(first.values()[first.values().size() - 2], 1.0);

        testing::StreamRecorder<double> second(upload.progress());
        QTRY_VERIFY(second.done());
        // The values kept from before went to the first listener and are not played again.
        QCOMPARE(second.values(), std::vector<double>());
    }

    // The same path keeps its link, serves the new bytes, and the cached picture is dropped each time.
    void uploadingAgainKeepsTheLink() {
        const QString path = QStringLiteral("stores/s1/logo.png");
        const QString first =
            testing::awaitTask(UploadFileStream::updateBytes("first logo", png(), path).downloadUrl());
        const QString second = testing::awaitTask(
            UploadFileStream::updateBytes("second, larger logo", png(), path).downloadUrl());
        QCOMPARE(second, first);
        QCOMPARE(fetch(first).body, QByteArray("second, larger logo"));
        // The first upload drops the link too, although nothing was stored there before, hence two
        // entries. The extra parentheses keep the macro from splitting its arguments at the comma
        // inside the braces.
        QTRY_COMPARE(evicted_, (QStringList{first, first}));
    }

    void aRefusedUploadFailsItsLinkAndTellsNoMoreProgress_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        QTest::newRow("another store's logo") << "stores/s2/logo.png"
                                              << "permission-denied";
        // Resolved, this path would be stores/s2/logo.png. It is refused for its form, before or
        // regardless of who owns s2, so the code differs from the row above.
        QTest::newRow("a path out of its folder") << "stores/s1/products/../../s2/logo.png"
                                                  << "invalid-argument";
    }
    void aRefusedUploadFailsItsLinkAndTellsNoMoreProgress() {
        QFETCH(QString, path);
        QFETCH(QString, code);
        const UploadFileStream upload = UploadFileStream::updateBytes("logo", png(), path);
        testing::StreamRecorder<double> progress(upload.progress());

        // Stays empty if the upload succeeds, so the comparison below fails in that case too.
        QString failure;
        try {
            testing::awaitTask(upload.downloadUrl());
        } catch (const engine::db::DatabaseError& error) {
            failure = error.codeName();
        }
        QCOMPARE(failure, code);
        // Whatever the failure queued has been delivered by now.
        QCoreApplication::processEvents();
        // Listeners of a failed upload are left without an end, an error or a 1.0; the failure is
        // told through the link alone.
        QVERIFY(!progress.done());
        QCOMPARE(progress.errors(), std::vector<QString>());
        QVERIFY(std::find(progress.values().begin(), progress.values().end(), 1.0) ==
                progress.values().end());
        QCOMPARE(evicted_, QStringList());
    }

    // The picture shows from the bytes while they are still on their way.
    void providerShowsTheBytes() {
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(QColor(200, 30, 40));
        QByteArray encoded;
        QBuffer buffer(&encoded);
        QVERIFY(picture.save(&buffer, "PNG"));

        const UploadFileStream upload = UploadFileStream::updateBytes(encoded, png(), photoPath());
        const QImage shown = upload.provider();
        QCOMPARE(shown.size(), QSize(3, 2));
        // PNG keeps colours exactly, so the bottom right pixel can be compared without any
        // tolerance.
        QCOMPARE(shown.pixelColor(2, 1), QColor(200, 30, 40));
        // Bytes that are no picture give a null image and not an exception, even on a task whose
        // own upload is fine.
        QVERIFY(UploadFileStream(upload.task(), "not a picture").provider().isNull());
        // Lets the upload finish before cleanup takes the back end away.
        testing::awaitTask(upload.downloadUrl());
    }

    void deleteRemovesTheFileOrShowsWhyNot_data() {
        QTest::addColumn<QString>("target");  // "LINK": the stored file's link
        QTest::addColumn<bool>("deletedBefore");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("banner");  // empty: none; "PATH" stands for the photo's path
        QTest::newRow("a stored file") << "LINK" << false << true << "";
        QTest::newRow("a file already deleted") << "LINK" << true << true << "No file at PATH";
        QTest::newRow("not a download link") << "https://example.com/logo.png" << false << true
                                             << "Not a download link: https://example.com/logo.png";
        QTest::newRow("nobody signed in") << "LINK" << false << false << "Nobody is signed in";
    }
    void deleteRemovesTheFileOrShowsWhyNot() {
        QFETCH(QString, target);
        QFETCH(bool, deletedBefore);
        QFETCH(bool, signedIn);
        QFETCH(QString, banner);
        testing::RecordingServiceUi ui;
        const QString link =
            testing::awaitTask(UploadFileStream::updateBytes("photo", png(), photoPath()).downloadUrl());
        if (deletedBefore) testing::awaitTask(UploadFileStream::delete_(link));
        // Signing out comes after the upload, which itself needs a signed-in user.
        if (!signedIn) backend_->device().signOut();

        // Completes normally whatever happened.
        testing::awaitTask(UploadFileStream::delete_(target == "LINK" ? link : target));

        banner.replace("PATH", photoPath());
        const QList<Banner> expected =
            banner.isEmpty() ? QList<Banner>() : QList<Banner>{{ServiceUi::BannerKind::error, banner}};
        QCOMPARE(ui.banners, expected);
        // The file is gone if it was deleted beforehand or if this delete showed no banner. With
        // nobody signed in neither holds, so the link still answers 200; reading it needs no
        // sign-in.
        QCOMPARE(fetch(link).status, deletedBefore || banner.isEmpty() ? 404 : 200);
    }

    void productPhotoPaths_data() {
        QTest::addColumn<int>("millisecond");
        QTest::addColumn<int>("microsecond");
        QTest::addColumn<QString>("path");
        QTest::newRow("microseconds") << 123 << 456 << "stores/s1/products/p1/2026-12-14 09:30:05.123456.png";
        QTest::newRow("no microseconds") << 123 << 0 << "stores/s1/products/p1/2026-12-14 09:30:05.123.png";
        QTest::newRow("on the second") << 0 << 0 << "stores/s1/products/p1/2026-12-14 09:30:05.000.png";
        // Milliseconds take three digits even when they are 0, and three more follow only when
        // there are microseconds: 0 and 1 give .000001, while 0 and 0 give .000.
        QTest::newRow("one microsecond") << 0 << 1 << "stores/s1/products/p1/2026-12-14 09:30:05.000001.png";
    }
    void productPhotoPaths() {
        QFETCH(int, millisecond);
        QFETCH(int, microsecond);
        QFETCH(QString, path);
        const auto at = engine::DateTime::local(2026, 12, 14, 9, 30, 5, millisecond, microsecond);
        QCOMPARE(productPhotoPath("s1", "p1", at), path);
        // The same moment read in UTC is still written in local time.
        QCOMPARE(productPhotoPath("s1", "p1", at.toUtc()), path);
    }

    // Two photos of one product within the same second are two files.
    void photosWithinOneSecondAreKeptApart() {
        // The two moments differ in the last digit alone, .123455 against .123456, so dropping the
        // microseconds from the name would make the second photo replace the first.
        const QString earlier = photoPath(455);
        const QString later = photoPath(456);
        QVERIFY(earlier != later);
        const QString first =
            testing::awaitTask(UploadFileStream::updateBytes("front", png(), earlier).downloadUrl());
        const QString second =
            testing::awaitTask(UploadFileStream::updateBytes("back", png(), later).downloadUrl());
        QVERIFY(first != second);
        QCOMPARE(fetch(first).body, QByteArray("front"));
        QCOMPARE(fetch(second).body, QByteArray("back"));
    }
};

QTEST_MAIN(UploadFileStreamTest)
#include "tst_upload_file_stream.moc"
