/*
 * Puts product cards in a real window and checks their texts, colours, photos, outline, entrance
 * and clicks, by asking the child widgets and by reading grabbed pixels. The backend, services and
 * picture server live for the whole run, while each test function, and each of its data rows, gets
 * a new window that owns its cards. Tests add cards through show(), which turns the entrance off;
 * only the entrance test builds its card by hand. What arrives later, such as a downloaded photo,
 * is waited for with the QTRY macros.
 */
#include <QBuffer>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "services/image_cache.h"
#include "services/interface_locale.h"
#include "shared/borders/animated_border.h"
#include "shared/cached_net_image.h"
#include "shared/max_lines_label.h"
#include "shared/picture_box.h"
#include "shared/product_list_tile.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/image_server.h"
#include "tests/support/language_switch.h"
#include "tests/support/temporary_backend.h"
#include "utils/assets.h"
#include "widgets/theme_service.h"

namespace {

// 24 hours of 3,600 seconds in microseconds. It is 64 bits wide because a product with a number of
// days soon passes the range of an int: 40 days are 3,456,000,000,000.
constexpr qint64 kDayMicroseconds = 86'400'000'000LL;

Product productExpiringIn(std::optional<int> days) {
    Product product;
    product.id = QStringLiteral("p1");
    product.name = QStringLiteral("Powder extinguisher 6 kg");
    product.currency = QStringLiteral("DZD");
    product.prices = {Price{.value = 4500, .quantity = 1, .unit = std::nullopt}};
    product.purchasePrices = {Price{.value = 3000, .quantity = 4, .unit = std::nullopt},
                              Price{.value = 3100, .quantity = 2.5, .unit = std::nullopt}};
    // The extra hour keeps the date from slipping below the wanted number of whole days while the
    // test runs: 5 gives five days and one hour from now, and -3 gives two days and 23 hours ago.
    // Without a value the product has no date at all.
    if (days)
        product.expirationDate = engine::DateTime::now().add(
            engine::DateTime::Microseconds(*days * kDayMicroseconds + 3'600'000'000LL));
    return product;
}

// Mixes channel by channel what a translucent colour shows over an opaque one: at 0.86, a red of
// 255 over a red of 0 gives about 219. The result itself is opaque.
QColor blend(const QColor& over, qreal opacity, const QColor& under) {
    return QColor::fromRgbF(over.redF() * opacity + under.redF() * (1 - opacity),
                            over.greenF() * opacity + under.greenF() * (1 - opacity),
                            over.blueF() * opacity + under.blueF() * (1 - opacity));
}

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white. Alpha is not counted. The tests compare against a small limit because painting rounds and
// blends.
int distance(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The buffer writes into bytes through a pointer, so bytes is declared first and outlives it.
QByteArray greenPng() {
    QImage image(QSize(40, 40), QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The label the photo box shows, if it shows one.
QLabel* photoLabel(ProductListTile& tile) {
    // Asking for visibility relative to the photo box ignores whether the window is on screen yet;
    // a label counts unless it, or a parent below the box, is hidden.
    for (auto* label : tile.photo()->findChildren<QLabel*>())
        if (label->isVisibleTo(tile.photo())) return label;
    return nullptr;
}

}  // namespace

// Product cards shown in a window, with photos from a loopback picture server.
class ProductListTileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryBackend> backend_;
    // Made after the backend and released before it.
    std::unique_ptr<testing::AppServicesFixture> services_;
    std::unique_ptr<testing::ImageServer> server_;
    // Deleting the window deletes the cards in its layout, so a pointer from show() is good only
    // until the running test or data row ends.
    std::unique_ptr<QWidget> window_;

    // Returns a card the window owns, with the caller's options except for animate, which is
    // overruled. The card goes in just before the stretch that init() put last, so several cards
    // stand in the order of the calls. It does not wait for the window to appear: a test that
    // reads pixels must do so itself.
    ProductListTile* show(Product product, ProductListTile::Options options = {}) {
        options.animate = false;
        auto* tile = new ProductListTile(std::move(product), options);
        // Cards keep their height above the window's free space.
        auto* box = static_cast<QVBoxLayout*>(window_->layout());
        box->insertWidget(box->count() - 1, tile);
        window_->show();
        return tile;
    }

    testing::LanguageSwitch languages;

private slots:
    void initTestCase() {
        // Test mode sends the standard paths to folders of their own, so it comes before the cache
        // folder is looked up and deleted. Emptying that folder keeps pictures of an earlier run
        // from standing in for a download.
        QStandardPaths::setTestModeEnabled(true);
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QDir(ImageCache::defaultFolder()).removeRecursively();
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>();
        server_ = std::make_unique<testing::ImageServer>(greenPng());
    }
    void init() {
        window_ = std::make_unique<QWidget>();
        (new QVBoxLayout(window_.get()))->addStretch();
        window_->resize(420, 400);
    }
    void cleanup() { window_.reset(); }
    void cleanupTestCase() {
        // Released in the reverse order of their making.
        server_.reset();
        services_.reset();
        backend_.reset();
    }

    // The row without a date carries an invalid colour, which the test takes to mean that the bare
    // card shows through the chip.
    void expiryChipTakesTheStageColour_data() {
        QTest::addColumn<std::optional<int>>("days");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("5 days: critical") << std::optional<int>(5) << QColor(0xFF9800);
        QTest::newRow("10 days: warning") << std::optional<int>(10) << QColor(0xFFC107);
        QTest::newRow("20 days: upcoming") << std::optional<int>(20) << QColor(0x2196F3);
        QTest::newRow("40 days: stable") << std::optional<int>(40) << QColor(0x4CAF50);
        QTest::newRow("past: expired") << std::optional<int>(-3) << QColor(0xF44336);
        QTest::newRow("no date") << std::optional<int>() << QColor();
    }
    void expiryChipTakesTheStageColour() {
        QFETCH(std::optional<int>, days);
        QFETCH(QColor, colour);
        const Product product = productExpiringIn(days);
        ProductListTile* tile = show(product);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QLabel* chip = tile->expiryChip();
        QCOMPARE(chip->text(), days ? product.expirationDateFormatter() : QStringLiteral("-"));
        // Both sides are booleans: the tip is empty exactly when there is no date.
        QCOMPARE(chip->toolTip().isEmpty(), !days);
        if (days) QCOMPARE(chip->toolTip(), ExpirationStatus::formatedRemainingDays(*product.expirationDate));

        // Inside the border, left of the text: the stage colour at 86 % over the card.
        const QImage image = tile->grab().toImage();
        // The grabbed image starts at the tile's corner, so a point in the chip has to be mapped
        // to the tile first.
        const QPoint inside = chip->mapTo(tile, QPoint(3, chip->height() / 2));
        const QColor card = ThemeService::baseTheme().colors.surface;
        const QColor expected = colour.isValid() ? blend(colour, 0.86, card) : card;
        QVERIFY2(distance(image.pixelColor(inside), expected) < 12,
                 qPrintable(image.pixelColor(inside).name() + " vs " + expected.name()));
        if (colour.isValid()) {
            // The outermost column is the border, in the stage colour itself and not mixed at 86
            // %. The looser limit of 40 leaves room for blending at the edge.
            const QPoint edge = chip->mapTo(tile, QPoint(0, chip->height() / 2));
            QVERIFY2(distance(image.pixelColor(edge), colour) < 40,
                     qPrintable(image.pixelColor(edge).name()));
        }
    }

    void rowsShowPriceNameAndQuantity() {
        Product priced = productExpiringIn(10);
        // Copied before its prices are cleared, so the two cards differ only in the selling price.
        Product unpriced = priced;
        unpriced.prices.clear();
        ProductListTile* withPrice = show(priced);
        ProductListTile* withoutPrice = show(unpriced);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

        QVERIFY(withPrice->priceTag());
        // In full, as it is charged, and set apart, so the price keeps its own
        // order in a right-to-left row.
        QCOMPARE(withPrice->priceTag()->text(), MyString::isolate(QStringLiteral("din4,500.00")));
        QVERIFY(!withoutPrice->priceTag());
        QVERIFY(withoutPrice->divider()->isVisible());
        // 4 + 2.5 in stock, written with two decimals.
        QVERIFY2(withPrice->quantityLabel()->text().endsWith(QStringLiteral(" 6.50")),
                 qPrintable(withPrice->quantityLabel()->text()));
        QCOMPARE(withPrice->nameLabel()->text(), priced.name);
    }

    // A tile on screen when the interface language changes says its words,
    // and writes its price, in the new language.
    void itsWordsFollowTheLanguage() {
        // Set first, so the opening words do not depend on the language in force before this test.
        languages.use("en");
        const Product product = productExpiringIn(10);
        ProductListTile* tile = show(product);
        QVERIFY(tile->quantityLabel()->text().startsWith("The quantity "));
        languages.use("fr");
        // As the app does on every change of the interface language.
        InterfaceLocale::apply(LocalS::locale().value());
        QTRY_VERIFY2(tile->quantityLabel()->text().startsWith(QStringLiteral("La quantité ")),
                     qPrintable(tile->quantityLabel()->text()));
        // French puts a narrow no-break space between the thousands, a comma before the decimals
        // and a no-break space before the currency. Only the quantity is waited for: the price
        // must have changed by the same moment.
        QCOMPARE(tile->priceTag()->text(), MyString::isolate(QStringLiteral("4\u202F500,00\u00A0din")));
        // The language outlives this test, so English is put back for the tests that follow.
        languages.use("en");
        InterfaceLocale::apply(LocalS::locale().value());
    }

    void longNamesStopAtTwoLines() {
        Product product = productExpiringIn(std::nullopt);
        // 28 characters eight times make 224, far more than two lines hold in a window 420 wide.
        product.name = QString("Carbon dioxide extinguisher ").repeated(8);
        ProductListTile* tile = show(product);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        MaxLinesLabel* name = tile->nameLabel();
        QVERIFY(name->isElided());
        QCOMPARE(name->height(), 2 * name->fontMetrics().lineSpacing());
    }

    // Rows are built after initTestCase() has run, so the server can already give its links. The
    // empty first link is followed by another one on purpose: the box must show the package and
    // not move on to the second.
    void photoBoxShowsThePhotoOrWhatStandsForIt_data() {
        QTest::addColumn<QStringList>("photos");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no photo") << QStringList() << "package";
        QTest::newRow("empty first link") << QStringList{QString(), "http://127.0.0.1:1/x.png"} << "package";
        QTest::newRow("failing link") << QStringList{server_->url("/missing.png")} << "broken";
        QTest::newRow("photo") << QStringList{server_->url("/picture.png")} << "picture";
    }
    void photoBoxShowsThePhotoOrWhatStandsForIt() {
        QFETCH(QStringList, photos);
        QFETCH(QString, shown);
        Product product = productExpiringIn(std::nullopt);
        product.photos = photos;
        ProductListTile* tile = show(product);
        QCOMPARE(tile->photoBox()->size(), QSize(75, 75));
        QCOMPARE(tile->photo()->property("heroTag").toString(), QStringLiteral("product_p1"));
        if (shown == "package") {
            // Nothing is downloaded here, so the label must be there at once. The two other cases
            // wait for the server's answer.
            QVERIFY(photoLabel(*tile));
            QCOMPARE(photoLabel(*tile)->text(), QStringLiteral("📦"));
        } else if (shown == "broken") {
            // The label is looked up again on each try, since it may appear only once the download
            // has failed. A picture in it, not text, tells it from the package.
            QTRY_VERIFY(photoLabel(*tile) && !photoLabel(*tile)->pixmap().isNull());
        } else {
            QTRY_VERIFY(tile->photo()->findChild<PictureBox*>());
        }
    }

    void smallPhotoIsRound() {
        ProductListTile::Options options;
        options.smallPhoto = true;
        ProductListTile* tile = show(productExpiringIn(std::nullopt), options);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(tile->photoBox()->size(), QSize(50, 50));
        // The box's corner lies outside its circle: the card shows there.
        const QImage image = tile->grab().toImage();
        const QPoint corner = tile->photoBox()->mapTo(tile, QPoint(2, 2));
        QCOMPARE(image.pixelColor(corner), ThemeService::baseTheme().colors.surface);
        // The circle's centre is (25, 25), so this point is 21 above it, within the radius of 25,
        // yet high enough to meet the box's ground and not the package sign in the middle.
        const QPoint middle = tile->photoBox()->mapTo(tile, QPoint(25, 4));
        QCOMPARE(image.pixelColor(middle), ThemeService::baseTheme().colors.background);
    }

    void theOutlineFollowsTheSelection() {
        ProductListTile::Options selected;
        selected.selected = true;
        ProductListTile* first = show(productExpiringIn(5), selected);
        ProductListTile* second = show(productExpiringIn(20));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Selected means both a half-length segment and a running animation. An absent segment
        // compares unequal to 0.5, so it needs no check of its own.
        const auto running = [](ProductListTile* tile) {
            return tile->outline()->border().segmentLength() == 0.5 &&
                   tile->outline()->controller()->state() == QAbstractAnimation::Running;
        };
        QVERIFY(running(first));
        QVERIFY(!running(second));
        QCOMPARE(first->outline()->border().side().width, 3.0);
        QCOMPARE(first->outline()->duration(), std::chrono::milliseconds(5000));

        // Kept to show that a change of selection reuses the card and does not build a new one.
        QWidget* card = second->card();
        first->setSelected(false);
        second->setSelected(true);
        QVERIFY(!running(first));
        // The segment must be absent, not merely 0.
        QVERIFY(!first->outline()->border().segmentLength());
        QVERIFY(running(second));
        QCOMPARE(second->card(), card);
    }

    void entranceFadesAndSlidesFromTheStart_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        // The sign of the card's offset at the beginning: -1 when it comes from the left, 1 when
        // it comes from the right.
        QTest::addColumn<int>("side");
        QTest::newRow("left to right") << Qt::LeftToRight << -1;
        QTest::newRow("right to left") << Qt::RightToLeft << 1;
    }
    void entranceFadesAndSlidesFromTheStart() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, side);
        window_->setLayoutDirection(direction);
        // Built directly because show() would switch the entrance off. The window has its
        // direction by now, and the tile takes it over when it is inserted.
        auto* tile = new ProductListTile(productExpiringIn(20));
        static_cast<QVBoxLayout*>(window_->layout())->insertWidget(0, tile);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(tile->entrance() < 1);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(tile->graphicsEffect());
        QVERIFY(fade);
        QVERIFY(fade->opacity() < 1);
        // The product is positive only if the card is off its place on the expected side: an
        // offset of -10 with side -1 gives 10.
        QVERIFY((tile->outline()->x() - tile->contentsRect().x()) * side > 0);
        QTRY_COMPARE(tile->entrance(), 1.0);
        // The opacity effect must be gone at the end, not just left at full opacity.
        QVERIFY(!tile->graphicsEffect());
        QCOMPARE(tile->outline()->x(), tile->contentsRect().x());
    }

    void withoutEntranceItIsShownAtOnce() {
        ProductListTile* tile = show(productExpiringIn(20));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(tile->entrance(), 1.0);
        QVERIFY(!tile->graphicsEffect());
        QCOMPARE(tile->outline()->x(), tile->contentsRect().x());
    }

    void tapsAndLongPresses() {
        int taps = 0, longPresses = 0;
        ProductListTile::Options options;
        options.onTap = [&] { ++taps; };
        options.onLongPress = [&] { ++longPresses; };
        ProductListTile* tile = show(productExpiringIn(20), options);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        const QPoint middle = tile->card()->rect().center();
        QTest::mouseClick(tile->card(), Qt::LeftButton, {}, middle);
        QCOMPARE(taps, 1);
        QTest::mousePress(tile->card(), Qt::LeftButton, {}, middle);
        // The wait runs the event loop, which the press needs to be noticed as long, and goes 150
        // ms past the limit to allow for a late timer.
        QTest::qWait(ProductListTile::longPressMs + 150);
        QTest::mouseRelease(tile->card(), Qt::LeftButton, {}, middle);
        QCOMPARE(longPresses, 1);
        // Still 1: the release that ends a long press must not count as a second tap.
        QCOMPARE(taps, 1);
    }
};

QTEST_MAIN(ProductListTileTest)
#include "tst_product_list_tile.moc"
