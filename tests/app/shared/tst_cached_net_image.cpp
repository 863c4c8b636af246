/*
 * Checks how CechedNetImage moves between its progress, picture, error and no-image states, and
 * how ImageCache downloads, shares, keeps and drops pictures behind it. A recording builder notes
 * each state an image asks for, and the local server counts requests, so a test can tell a cached
 * picture from a fetched one. Each test gets an emptied picture folder and a new back end,
 * services and server. Replies come through the event loop, so a state is read directly when it
 * must be there at once and waited for otherwise.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "models/settable_metadata.h"
#include "services/image_cache.h"
#include "services/product_photo_path.h"
#include "services/upload_file_stream.h"
#include "shared/cached_net_image.h"
#include "shared/progress_ring.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/image_server.h"
#include "tests/support/temporary_backend.h"
#include "utils/assets.h"

namespace {

// A picture with something to tell it by: its colour.
QByteArray pngOf(QColor color, QSize size = {64, 48}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    // The white quarter covers x below 32 and y below 24 in a 64 by 48 picture, so the tests read
    // the colour at (60, 40), well away from it. The painter is a temporary and ends with this
    // statement, before the image is saved.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What one image's builder was handed, in order.
struct Builds {
    // One entry for each call of the builder, so comparing the whole list also catches a needless
    // rebuild.
    QStringList states;
    QImage lastPicture;

    // The returned function keeps a pointer to this object, so the object has to live as long as
    // the function may be called.
    CechedNetImage::Builder builder() {
        return [this](const MyBuildContext&, const CechedNetImageParts& parts) -> QWidget* {
            // A picture is looked for first and gets a label of its own. In the other states the
            // element prepared by the image is returned unchanged, so tests can find the real ring
            // or label in it.
            if (!parts.provider.isNull()) {
                states << QStringLiteral("picture");
                lastPicture = parts.provider;
                return new QLabel(QStringLiteral("picture"));
            }
            states << (parts.progressWidget     ? QStringLiteral("progress")
                       : parts.errorImageWidget ? QStringLiteral("error")
                                                : QStringLiteral("noImage"));
            return parts.element();
        };
    }
    // Gives an empty string before the first build, so a waiting check can poll it at any time.
    QString last() const { return states.isEmpty() ? QString() : states.last(); }
};

}  // namespace

// Network pictures through the app's image cache, from a loopback picture
// server that counts what it is asked.
class CachedNetImageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    std::unique_ptr<testing::ImageServer> server_;
    const QByteArray red_ = pngOf(Qt::red);

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        Assets::setRoot(TAVOK_BUILT_ASSETS);
    }

    void init() {
        // Done before anything is built on the cache, so that the counts of requests and kept
        // files start from nothing.
        QDir(ImageCache::defaultFolder()).removeRecursively();
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>();
        // Repeated for each test, because cleanup() clears the cache manager of the upload stream.
        ImageCache::installUploadEviction();
        server_ = std::make_unique<testing::ImageServer>(red_);
    }
    void cleanup() {
        // The static hook is cleared first, then the objects go in the reverse order of their
        // making, so the services go before the back end.
        UploadFileStream::setCacheManager({});
        server_.reset();
        services_.reset();
        backend_.reset();
    }

    void linksThatNeedNoRequest_data() {
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<QString>("state");
        QTest::newRow("none") << std::optional<QString>() << "noImage";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "noImage";
        QTest::newRow("bare file name") << std::optional<QString>("picture.png") << "error";
        QTest::newRow("absolute path") << std::optional<QString>("/images/picture.png") << "error";
        QTest::newRow("with a fragment")
            << std::optional<QString>("http://127.0.0.1/picture.png#top") << "error";
    }
    void linksThatNeedNoRequest() {
        QFETCH(std::optional<QString>, link);
        QFETCH(QString, state);
        Builds builds;
        CechedNetImage image(link, builds.builder());
        // Gives a request that should not be made time to reach the server. The list must still
        // hold exactly one state, so these links never pass through "progress".
        QTest::qWait(50);
        QCOMPARE(builds.states, QStringList{state});
        QCOMPARE(server_->allRequests(), 0);
    }

    void noImageElementIsTheCallersOwn() {
        Builds builds;
        CechedNetImage image(QString(), builds.builder());
        // The constructor has already built the element for a missing link, so the setter has to
        // replace what is showing and not just store the widget for later.
        image.setNoImageWidget(CechedNetImage::emoji(QStringLiteral("📦")));
        auto* shown = image.findChild<QLabel*>();
        QVERIFY(shown);
        QCOMPARE(shown->text(), QStringLiteral("📦"));
    }

    void slowPictureShowsProgressThenThePicture() {
        Builds builds;
        CechedNetImage image(server_->url("/slow.png"), builds.builder());
        // Read without waiting: the progress element has to be there when the constructor returns.
        QCOMPARE(builds.last(), QStringLiteral("progress"));
        auto* ring = image.findChild<ProgressRing*>();
        QVERIFY(ring);
        QVERIFY(ring->turning());
        QList<double> fractions;
        // Notes what the ring shows at each report, since the fractions are gone once the picture
        // has replaced it.
        connect(&image, &CechedNetImage::progressed, this, [&] { fractions << ring->fraction(); });
        QTRY_COMPARE(builds.last(), QStringLiteral("picture"));
        // Progress reports have to update the ring in place. If they called the builder again,
        // there would be more than one "progress" here.
        QCOMPARE(builds.states, (QStringList{"progress", "picture"}));
        QCOMPARE(builds.lastPicture.pixelColor(60, 40), QColor(Qt::red));
        // Some fraction between nothing and all was shown on the way.
        QVERIFY2(std::any_of(fractions.begin(), fractions.end(), [](double f) { return f > 0 && f < 1; }),
                 qPrintable(QString::number(fractions.size())));
    }

    void failedDownloadsShowTheErrorAndKeepNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << "/missing.png";
        QTest::newRow("no picture") << "/text.png";
        QTest::newRow("nobody listening") << "";
    }
    void failedDownloadsShowTheErrorAndKeepNothing() {
        QFETCH(QString, path);
        // The row with an empty path uses port 1 on this machine, where no server is expected, so
        // the connection itself fails.
        const QString link =
            path.isEmpty() ? QStringLiteral("http://127.0.0.1:1/picture.png") : server_->url(path);
        Builds builds;
        CechedNetImage image(link, builds.builder());
        QTRY_COMPARE(builds.last(), QStringLiteral("error"));
        QCOMPARE(builds.states, (QStringList{"progress", "error"}));
        QCOMPARE(QDir(ImageCache::defaultFolder()).entryList(QDir::Files), QStringList());
        // Asked again, it tries again rather than remembering the failure.
        Builds again;
        CechedNetImage second(link, again.builder());
        QTRY_COMPARE(again.last(), QStringLiteral("error"));
        // Two requests are one for each image. The row without a server is left out because its
        // requests never reach this one.
        if (!path.isEmpty()) QCOMPARE(server_->requests(path), 2);
    }

    // Links from shared documents reach web pictures only, and only up to
    // the bound: a local picture file, a picture announced past the bound
    // and one that never ends show the error element and leave nothing
    // kept, whether shown in an image or downloaded through the cache.
    void picturesTheAppDoesNotFetchShowTheError_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("local picture file") << "local" << QStringList{"error"};
        QTest::newRow("announced past the bound") << "/huge.png" << QStringList{"progress", "error"};
        QTest::newRow("endless") << "/endless.png" << QStringList{"progress", "error"};
    }
    void picturesTheAppDoesNotFetchShowTheError() {
        QFETCH(QString, path);
        QFETCH(QStringList, states);
        const QTemporaryDir folder;
        // For the "local" row this link is only a start value and is replaced below.
        QString link = server_->url(path);
        if (path == "local") {
            QFile file(folder.filePath("red.png"));
            // Writes a valid PNG, so that the error comes from the kind of link and not from
            // unreadable content.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(red_) == red_.size());
            // Closing writes the buffered bytes to disk before the link is used.
            file.close();
            link = QUrl::fromLocalFile(file.fileName()).toString();
        }
        Builds builds;
        CechedNetImage image(link, builds.builder());
        // The endless picture has to arrive up to the bound before it is cut off, so the wait is
        // longer than the usual one.
        QTRY_COMPARE_WITH_TIMEOUT(builds.last(), QStringLiteral("error"), 30000);
        QCOMPARE(builds.states, states);
        // Asks the cache directly as well. The spy is attached after download() returns, so even a
        // link refused without a request has to report its failure later, through the event loop.
        QSignalSpy failed(ImageCache::instance().download(link), &ImageDownload::failed);
        QVERIFY(failed.wait(30000));
        QVERIFY(ImageCache::instance().cached(link).isNull());
        QCOMPARE(QDir(ImageCache::defaultFolder()).entryList(QDir::Files), QStringList());
        // Cut off as it arrived, not read whole and refused after. How far past
        // the bound it gets depends on how busy the machine is, not on the cut.
        QVERIFY2(server_->oversizedBytesSent() < testing::ImageServer::kEndlessBytes / 2,
                 qPrintable(QString::number(server_->oversizedBytesSent())));
    }

    void twoImagesOfOneLinkShareOneDownload() {
        Builds first, second;
        // Both images ask before the event loop has brought any reply, so the second has to join
        // the running download. The third comes after the picture has arrived and is to be served
        // from the cache, which leaves one request in all.
        CechedNetImage a(server_->url("/slow.png"), first.builder());
        CechedNetImage b(server_->url("/slow.png"), second.builder());
        QTRY_COMPARE(first.last(), QStringLiteral("picture"));
        QTRY_COMPARE(second.last(), QStringLiteral("picture"));
        CechedNetImage later(server_->url("/slow.png"), Builds().builder());
        QCOMPARE(server_->requests("/slow.png"), 1);
    }

    void aNewLinkReplacesTheOldOnesReply() {
        Builds builds;
        CechedNetImage image(server_->url("/slow.png"), builds.builder());
        // Set while the first download is still running, so two replies are on their way and only
        // the later link's may change the image.
        image.setLink(server_->url("/missing.png"));
        QTRY_COMPARE(builds.last(), QStringLiteral("error"));
        // The slow picture still arrives, but no longer for this image.
        QTest::qWait(1000);
        QCOMPARE(builds.last(), QStringLiteral("error"));
        image.setLink(std::nullopt);
        // Taking the link away shows at once, with no reply to wait for.
        QCOMPARE(builds.last(), QStringLiteral("noImage"));
    }

    void aRestartShowsThePictureFromDisk() {
        const QTemporaryDir folder;
        const QString link = server_->url("/picture.png");
        {
            // This cache is destroyed at the end of the block and its memory with it, so the next
            // one on the same folder can find the picture only on disk.
            ImageCache cache(folder.path(), services_->services.network());
            QSignalSpy loaded(cache.download(link), &ImageDownload::loaded);
            QVERIFY(loaded.wait());
        }
        ImageCache restarted(folder.path(), services_->services.network());
        const QImage picture = restarted.cached(link);
        QCOMPARE(picture.pixelColor(60, 40), QColor(Qt::red));
        // Still the one request of the first cache, so the picture was not fetched again.
        QCOMPARE(server_->requests("/picture.png"), 1);
    }

    void theDiskKeepsTheNewestPicturesUpToItsBound() {
        const QTemporaryDir folder;
        ImageCache cache(folder.path(), services_->services.network());
        const QString first = server_->url("/picture.png?n=0");
        // The loop includes its upper end and so stores one picture more than the bound. The query
        // makes each link distinct though the bytes are the same; with a bound of 3 it would store
        // n = 0 to 3 and drop n = 0.
        for (int n = 0; n <= ImageCache::kMaxFiles; ++n) {
            QSignalSpy loaded(cache.download(server_->url(QStringLiteral("/picture.png?n=%1").arg(n))),
                              &ImageDownload::loaded);
            QVERIFY(loaded.wait());
            // Distinct times, so the oldest is known.
            if (n == 0) QTest::qWait(1100);
        }
        // The wait of 1100 ms after the first store is longer than a second, so its file is older
        // even where times are kept in whole seconds.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), ImageCache::kMaxFiles);
        cache.evict(server_->url("/picture.png?n=1"));  // out of memory and off the disk
        // A new cache has nothing in memory, so the checks below tell what is on disk. Picture 0
        // was trimmed, 1 was evicted by hand and 2 is still there.
        ImageCache restarted(folder.path(), services_->services.network());
        QVERIFY(restarted.cached(first).isNull());
        QVERIFY(restarted.cached(server_->url("/picture.png?n=1")).isNull());
        QVERIFY(!restarted.cached(server_->url("/picture.png?n=2")).isNull());
    }

    // A large cache lists its folder only when the stores since the last
    // listing may have passed its bound by more than its slack.
    void aCacheWithSlackTrimsInBatches() {
        const QTemporaryDir folder;
        ImageCache::Limits limits;
        // With a bound of 3 and a slack of 2, up to 5 files may lie in the folder before it is
        // trimmed.
        limits.maxFiles = 3;
        limits.trimSlack = 2;
        ImageCache cache(folder.path(), services_->services.network(), limits);
        // Waits for each picture to load, so the stores happen one after another; it gives false
        // when none loads in time.
        const auto store = [&](int n) {
            QSignalSpy loaded(cache.download(server_->url(QStringLiteral("/picture.png?n=%1").arg(n))),
                              &ImageDownload::loaded);
            return loaded.wait();
        };
        QVERIFY(store(0));
        // Distinct times, so the oldest is known.
        QTest::qWait(1100);
        for (int n = 1; n <= 4; ++n) QVERIFY(store(n));
        // Pictures 0 to 4 make 5 files, which is 3 + 2 and not yet past the slack, so nothing has
        // been removed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 5);
        QVERIFY(store(5));
        // The sixth file passes the limit of 5, and trimming goes down to the bound of 3, not just
        // back to 5. That leaves room for two more stores before the next trim.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 3);
        ImageCache restarted(folder.path(), services_->services.network(), limits);
        QVERIFY(restarted.cached(server_->url("/picture.png?n=0")).isNull());
        QVERIFY(!restarted.cached(server_->url("/picture.png?n=5")).isNull());
    }

    void evictionFetchesThePictureAgain() {
        const QString link = server_->url("/picture.png");
        Builds builds;
        {
            CechedNetImage image(link, builds.builder());
            QTRY_COMPARE(builds.last(), QStringLiteral("picture"));
        }
        // The link stays the same but its picture is now blue, so the colour tells a new download
        // from the kept red one.
        server_->setPicture(pngOf(Qt::blue));
        ImageCache::instance().evict(link);
        // The record still ends in "picture" from the first image. The new image adds "progress"
        // as it is made, so the wait below is for its own picture.
        CechedNetImage again(link, builds.builder());
        QTRY_COMPARE(builds.last(), QStringLiteral("picture"));
        QCOMPARE(builds.lastPicture.pixelColor(60, 40), QColor(Qt::blue));
        QCOMPARE(server_->requests("/picture.png"), 2);
    }

    void aPictureUploadedAgainUnderItsLinkShowsAtOnce() {
        const QString owner = backend_->device().signUp("owner@feustop.dz");
        // The store names its owner by the id from signing up, so the account has to exist first.
        backend_->seedStore("s1", {{owner, "owner"}});
        const SettableMetadata png{QStringLiteral("image/png"), {}};
        // The path is made from a fixed time, so both uploads go to the same place and the second
        // replaces the first.
        const QString path =
            productPhotoPath("s1", "p1", engine::DateTime::local(2026, 12, 14, 9, 30, 5, 123, 456));
        const QString link = testing::awaitTask(UploadFileStream::updateBytes(red_, png, path).downloadUrl());
        Builds builds;
        {
            CechedNetImage image(link, builds.builder());
            QTRY_COMPARE(builds.last(), QStringLiteral("picture"));
            QCOMPARE(builds.lastPicture.pixelColor(60, 40), QColor(Qt::red));
        }
        const QString again =
            testing::awaitTask(UploadFileStream::updateBytes(pngOf(Qt::green), png, path).downloadUrl());
        // The link has to be the same for this test to mean anything: a new link would miss the
        // cache anyway, while this one shows green only if the upload has evicted the red picture.
        QCOMPARE(again, link);
        CechedNetImage image(link, builds.builder());
        QTRY_COMPARE(builds.last(), QStringLiteral("picture"));
        QCOMPARE(builds.lastPicture.pixelColor(60, 40), QColor(Qt::green));
    }
};

QTEST_MAIN(CachedNetImageTest)
#include "tst_cached_net_image.moc"
