#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>
#include <memory>

#include "../../support/image_server.h"
#include "../../support/stalled_server.h"
#include "../services/store_service_fixture.h"
#include "printing/printing_service.h"
#include "utils/assets.h"

namespace {

QImage logoPicture() {
    QImage image(QSize(40, 30), QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(0, 0, 20, 15, Qt::white);
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// The current store's logo for documents: loaded for the store that is
// current, awaited by loadFont only while it is on its way, and never
// holding printing up for longer than its time limit.
class StoreLogoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::StoreServiceFixture> fixture;
    std::unique_ptr<testing::ImageServer> pictures;

    void useLogo(const std::optional<QString>& link) {
        fixture->commitOutside({{engine::db::WriteKind::Merge,
                                 "stores/s1",
                                 {{"logo", link ? QVariant(*link) : QVariant::fromValue(nullptr)}}}});
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto store = StoreService::store().value();
                return store && *store && (*store)->logo == link;
            },
            5000));
    }

private slots:
    void initTestCase() {
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        pictures = std::make_unique<testing::ImageServer>(png(logoPicture()));
        fixture = std::make_unique<testing::StoreServiceFixture>();
        QVERIFY(fixture->signInAs("owner"));
    }

    void cleanupTestCase() {
        fixture.reset();
        pictures.reset();
    }

    void theStoresLogoIsWaitedForAndReady() {
        useLogo(pictures->url("/picture.png"));
        PrintingService& service = PrintingService::instance();
        service.loadStoreLogo();
        QVERIFY(!service.storeLogo.isCompleted());
        testing::awaitTask(service.loadFont());
        const std::optional<QImage> logo = service.storeLogo.value();
        QVERIFY(logo);
        QCOMPARE(logo->size(), logoPicture().size());
        QCOMPARE(logo->pixelColor(30, 20), QColor(Qt::red));
        QCOMPARE(logo->pixelColor(5, 5), QColor(Qt::white));

        // Opening another request of the same store keeps the logo a
        // document may be drawing.
        service.loadStoreLogo();
        QCOMPARE(service.storeLogo.value()->size(), logoPicture().size());

        // A new cycle drops the logo of the store as it was.
        useLogo(std::nullopt);
        service.loadStoreLogo();
        QVERIFY(!service.storeLogo.value());
    }

    void aStoreWithoutALogoLeavesTheSlotEmptyAndHoldsNothingUp_data() {
        QTest::addColumn<QString>("logo");
        QTest::newRow("no logo") << QString();
        QTest::newRow("empty link") << "";
        QTest::newRow("missing picture") << "/missing.png";
        QTest::newRow("no picture") << "/text.png";
        QTest::newRow("a local file") << "file:///etc/hostname";
    }

    void aStoreWithoutALogoLeavesTheSlotEmptyAndHoldsNothingUp() {
        QFETCH(QString, logo);
        std::optional<QString> link;
        if (!logo.isNull()) link = logo.startsWith('/') ? pictures->url(logo) : logo;
        useLogo(link);
        PrintingService& service = PrintingService::instance();
        service.loadStoreLogo();
        testing::awaitTask(service.loadFont(), std::chrono::seconds(5));
        QVERIFY(!service.storeLogo.value());
    }

    void aLogoThatDoesNotComeIsGivenUpAfterTheTimeLimit() {
        testing::StalledServer stalled;
        useLogo(stalled.baseUrl() + "/logo.png");
        PrintingService& service = PrintingService::instance();
        service.loadStoreLogo();
        QElapsedTimer waited;
        waited.start();
        testing::awaitTask(service.loadFont(),
                           PrintingService::kStoreLogoTimeLimit + std::chrono::seconds(5));
        QVERIFY(waited.elapsed() >= 1000);
        QVERIFY(!service.storeLogo.value());
        // The services end with the download still waiting: it ends with them,
        // and the load that waited on it ends on the next loop turns.
        fixture->startServices();
        for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
    }
};

QTEST_MAIN(StoreLogoTest)
#include "tst_store_logo.moc"
