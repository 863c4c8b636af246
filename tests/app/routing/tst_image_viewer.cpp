/*
 * Opens the picture viewer over the help page through the router and checks what it shows and what
 * its closing returns. A local server supplies a picture of one known colour and counts requests,
 * which tells a downloaded picture from one handed over by the opener. Pushing yields a task that
 * completes when the viewer closes, so each test holds the task, closes the viewer and then awaits
 * the result.
 */
#include <QBuffer>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "app_router_window.h"
#include "mixin/app_lifecycle.h"
#include "routing/routing_service.h"
#include "routing_fixture.h"
#include "shared/image_viewer.h"
#include "shared/zoomable_picture.h"
#include "tests/support/image_server.h"

using namespace testing;

namespace {

// One flat colour makes any pixel a proof of origin, and PNG is lossless, so the colour can be
// compared exactly after the download.
QByteArray viewerPng() {
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// The viewer opened by push through the app's router, on a picture server.
class ImageViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ImageServer> server;

    // Gives null until a viewer is on screen, and again once it has left, so tests can poll it
    // both ways. Hidden viewers still in the widget tree are skipped.
    ImageViewer* viewer() const {
        for (auto* shown : window->findChildren<ImageViewer*>())
            if (shown->isVisible()) return shown;
        return nullptr;
    }

    static QString location() { return RoutingService::router()->currentLocation().path(); }

    // The arguments travel as the route's extra data, not in the address. The returned task
    // carries the value the viewer closes with.
    static QCoro::Task<QVariant> pushViewer(PhotoViewerArgs args) {
        PageName::NavigationOptions options;
        options.extra = QVariant::fromValue(args);
        return PageName(PageName::imageViewer).pushNamed(options);
    }

private slots:
    void initTestCase() {
        // Keeps standard paths away from the user's own data, and has to come before anything asks
        // for one.
        QStandardPaths::setTestModeEnabled(true);
        fixture = std::make_unique<RoutingFixture>();
        QVERIFY(fixture->enter("", ""));
        server = std::make_unique<ImageServer>(viewerPng());
    }
    void cleanupTestCase() {
        // The widgets go first, then the router they were shown by, and the server and services
        // last, since pages may use them until they are destroyed.
        window.reset();
        RoutingService::reset();
        server.reset();
        fixture.reset();
    }
    // Runs after each data row as well, so no row starts with the window or router of the one
    // before.
    void cleanup() {
        window.reset();
        RoutingService::reset();
    }

    void showsTheLinksPictureAndClosesWithItsIndex_data() {
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("back icon") << "icon";
        QTest::newRow("escape") << "escape";
        QTest::newRow("system back") << "system";
    }
    void showsTheLinksPictureAndClosesWithItsIndex() {
        QFETCH(QString, closedBy);
        const QString link = server->url("/slow.png");
        window = showAppRouter(window, "/settings/help");
        // The push has to land on a settled base page, so the first navigation is awaited.
        QTRY_COMPARE(location(), QStringLiteral("/settings/help"));
        auto closing = pushViewer(PhotoViewerArgs(link));
        QTRY_VERIFY(viewer());
        auto* picture = viewer()->findChild<ZoomablePicture*>();
        QVERIFY(picture);
        // The viewer appears before its picture has arrived, so the download is polled for
        // separately.
        QTRY_VERIFY(!picture->picture().isNull());
        QCOMPARE(picture->picture().pixelColor(10, 10), QColor(Qt::darkCyan));
        if (closedBy == "icon")
            viewer()->findChild<QToolButton*>("imageViewerBack")->click();
        else if (closedBy == "escape")
            QTest::keyClick(viewer(), Qt::Key_Escape);
        else
            QVERIFY(AppLifecycle::popRoute());
        // The viewer returns the index of the picture shown; with a single link that is 0,
        // whichever way it was closed.
        QCOMPARE(awaitTask(std::move(closing)), QVariant(0));
        // The result may arrive while the page is still on its way out, hence the second wait.
        QTRY_VERIFY(!viewer());
    }

    void theOpenersPictureNeedsNoDownload() {
        // Size and colour both differ from the server's 120 by 80 cyan picture, so the two cannot
        // be confused.
        QImage loaded(40, 40, QImage::Format_ARGB32);
        loaded.fill(Qt::magenta);
        const int before = server->requests("/picture.png");
        window = showAppRouter(window, "/settings/help");
        QTRY_COMPARE(location(), QStringLiteral("/settings/help"));
        auto closing = pushViewer(PhotoViewerArgs(server->url("/picture.png"), loaded));
        QTRY_VERIFY(viewer());
        // Compared without polling: a picture that was handed over has to be there as soon as the
        // viewer is.
        QCOMPARE(viewer()->findChild<ZoomablePicture*>()->picture(), loaded);
        // Leaves time for a late request to reach the server before the count is compared.
        QTest::qWait(100);
        QCOMPARE(server->requests("/picture.png"), before);
        RoutingService::router()->back();
        QCOMPARE(awaitTask(std::move(closing)), QVariant(0));
    }
};

QTEST_MAIN(ImageViewerTest)
#include "tst_image_viewer.moc"
