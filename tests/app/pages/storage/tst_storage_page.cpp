#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <optional>

#include "engine/plugins/file_storage_plugin.h"
#include "pages/home/storage/product_search_field.h"
#include "pages/home/storage/storage_page.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "routing/routing_service.h"
#include "services/resp.h"
#include "services/sample_photos.h"
#include "services/search/search_algos.h"
#include "services/storage/storage_reference.h"
#include "shared/list/list_message.h"
#include "shared/list/row_pictures.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"

using namespace testing;
using engine::db::WriteKind;
using namespace std::chrono_literals;

namespace {

Product seededProduct(const QString& id, const QString& name,
                      engine::DateTime createdAt = engine::DateTime::utc(2024, 1, 1)) {
    return {.id = id,
            .name = name,
            .storeId = "s1",
            .currency = "DZD",
            .prices = {Price{}},
            .purchasePrices = {Price{}},
            .createdAt = createdAt,
            .isActive = true};
}

QImage iconImage(const QIcon& icon) {
    return icon.pixmap(24, 24).toImage();
}

}  // namespace

// The products page and what it does for the pages around it, in the app's
// router on a whole temporary back end with a member of every role.
class StoragePageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    QStringList seeded_;
    Device* office_ = nullptr;

    QWidget* openRouter(const QString& who, const QString& location, int width) {
        if (!fixture_->enter(who, "s1")) return nullptr;
        window_ = showAppRouter(window_, location, width);
        new ToastHost(window_.get());
        return window_.get();
    }
    void seed(const QList<Product>& products) {
        engine::db::Batch batch;
        for (const Product& p : products) {
            batch.append({WriteKind::Set, p.path(), p.json().toMap()});
            seeded_ << p.id;
        }
        fixture_->commitOutside(batch);
    }
    // The page for the member in a window of that size, once its list has come.
    StoragePageState* openPage(const QString& who, int width, int height = 900) {
        QWidget* window = openRouter(who, "/storage", width);
        if (!window) return nullptr;
        window->resize(width, height);
        StoragePageState* page = nullptr;
        const bool loaded = QTest::qWaitFor(
            [&] {
                page = window->findChild<StoragePageState*>();
                return page && page->isVisible() && settled(page);
            },
            10000);
        return loaded ? page : nullptr;
    }
    static bool settled(StoragePageState* page) {
        return page->arrivedChunks() > 0 && !page->loading && page->model().rowCount() == page->count();
    }
    static QStringList shownNames(StoragePageState* page) {
        QStringList names;
        for (int row = 0; row < page->model().rowCount(); ++row) names << page->model().itemAt(row).name;
        return names;
    }
    static void typeSearch(StoragePageState* page, const QString& text) {
        page->searchField()->lineEdit()->setFocus();
        page->searchField()->lineEdit()->selectAll();
        QTest::keyClicks(page->searchField()->lineEdit(), text);
    }
    bool stored(const QString& id) {
        return fixture_->storedDocument("stores/s1/products/" + id).has_value();
    }
    ToastCard* toastTitled(const QString& title) const {
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* label = qobject_cast<QLabel*>(card->title());
                    label && label->text() == title && card->item()->isOpen())
                    return card;
        return nullptr;
    }
    // The product the editor's route was given.
    static Product openedProduct() {
        for (const RouteMatch& match : RoutingService::router()->currentConfiguration())
            if (match.state.extra.canConvert<Product>()) return match.state.extra.value<Product>();
        return {};
    }
    static QString currentPath() {
        return RoutingService::router() ? RoutingService::router()->currentLocation().path() : QString();
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
        // Another computer of the same store, where the owner is signed in.
        office_ = &fixture_->backend->addDevice();
        office_->signIn(fixture_->emails.value("owner"));
    }
    void cleanup() {
        window_.reset();
        RoutingService::reset();
        Resp::isDark().add(false);
        useInterfaceLanguage("en");
        fixture_->ui.banners.clear();
        engine::db::Batch batch;
        for (const QString& id : std::exchange(seeded_, {}))
            batch.append({WriteKind::Delete, "stores/s1/products/" + id, {}});
        fixture_->commitOutside(batch);
    }
    void cleanupTestCase() { fixture_.reset(); }

    // 30 products on a window of 10 rows: each listed once, in name order,
    // from the first page on; reaching the end loads nothing more and says
    // "The last product".
    void thirtyProductsAreListedOnceWithTheEnd() {
        QList<Product> products;
        QStringList expected;
        for (int i = 30; i >= 1; --i) {
            const QString name = QString("Product %1").arg(i, 2, 10, QChar('0'));
            products << seededProduct(QString("l%1").arg(i, 3, 10, QChar('0')), name);
            expected.prepend(name);
        }
        seed(products);
        StoragePageState* page = openPage("employee", 500);
        QVERIFY(page);
        QCOMPARE(page->chunkSize(), 10);
        QCOMPARE(shownNames(page), expected);
        QScrollBar* bar = page->listView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(page->reachedEnd && settled(page));
        QCOMPARE(shownNames(page), expected);
        QTRY_VERIFY(page->endMessage()->isVisible());
        QCOMPARE(page->endMessage()->textLabel()->text(), "The last product");
        QVERIFY(!page->emptyMessage()->isVisible());
        // At the end nothing more is asked for.
        const int chunks = page->arrivedChunks();
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QTest::qWait(200);
        QCOMPARE(page->arrivedChunks(), chunks);
        QCOMPARE(page->count(), 30);
    }

    // The order button switches between names (a before b) and newest
    // first, showing a timer while by name and the letters abc otherwise.
    void theOrderButtonSwitchesBetweenNameAndNewest() {
        seed({seededProduct("o001", "a older", engine::DateTime::utc(2024, 1, 1)),
              seededProduct("o002", "b newer", engine::DateTime::utc(2024, 6, 1))});
        StoragePageState* page = openPage("employee", 1400);
        QVERIFY(page);
        const QColor primary = ThemeService::baseTheme().colors.primary;
        QVERIFY(page->abc());
        QCOMPARE(shownNames(page), (QStringList{"a older", "b newer"}));
        QCOMPARE(iconImage(page->orderButton()->icon()),
                 iconImage(AppIcons::icon(AppIcons::Name::timer, primary, 24)));
        for (const bool byName : {false, true}) {
            const int restarts = page->restarts();
            page->orderButton()->click();
            QTRY_VERIFY(page->restarts() > restarts && settled(page));
            QCOMPARE(page->abc(), byName);
            const QStringList expected =
                byName ? QStringList{"a older", "b newer"} : QStringList{"b newer", "a older"};
            QCOMPARE(shownNames(page), expected);
            QCOMPARE(
                iconImage(page->orderButton()->icon()),
                iconImage(AppIcons::icon(byName ? AppIcons::Name::timer : AppIcons::Name::abc, primary, 24)));
        }
    }

    // "ext" keeps the names holding e, x and t in this order, case ignored,
    // best first, without starting the list again; the clear button grows
    // in with the text and, pressed, brings the whole list back in order.
    void theFuzzySearchNarrowsTheLiveList() {
        seed({seededProduct("f001", "Box of nails"), seededProduct("f002", "Extincteur"),
              seededProduct("f003", "Hose Exit"), seededProduct("f004", "PLAIN EXTRA"),
              seededProduct("f005", "Tex"), seededProduct("f006", "Water")});
        const QStringList all{"Box of nails", "Extincteur", "Hose Exit", "PLAIN EXTRA", "Tex", "Water"};
        StoragePageState* page = openPage("employee", 1400);
        QVERIFY(page);
        QCOMPARE(shownNames(page), all);
        const int restarts = page->restarts();
        typeSearch(page, "ext");
        QTRY_COMPARE(page->searchField()->clearScale(), 1.0);
        QTRY_COMPARE(page->model().rowCount(), 3);
        const QStringList found = shownNames(page);
        QCOMPARE(QSet<QString>(found.begin(), found.end()),
                 (QSet<QString>{"Extincteur", "Hose Exit", "PLAIN EXTRA"}));
        // Best first: the match at the start of the name leads, and the scores never rise.
        QCOMPARE(found.first(), "Extincteur");
        for (int i = 1; i < found.size(); ++i)
            QVERIFY(SearchAlgos::fuzzyMatch("ext", found[i - 1]).score >=
                    SearchAlgos::fuzzyMatch("ext", found[i]).score);
        QCOMPARE(page->restarts(), restarts);

        // A search that finds nothing is no empty store: no samples offered.
        typeSearch(page, "zzz");
        QTRY_COMPARE(page->model().rowCount(), 0);
        QTRY_VERIFY(page->findChild<QWidget*>("storageEmptyColumn")->isVisible());
        QVERIFY(!page->addDefaultButton()->isVisible());

        page->searchField()->clearButton()->click();
        QCOMPARE(page->searchField()->lineEdit()->text(), "");
        QTRY_COMPARE(shownNames(page), all);
        QTRY_COMPARE(page->searchField()->clearScale(), 0.0);
        QCOMPARE(page->restarts(), restarts);
    }

    // A product added on another computer shows without any action, also
    // while a search text is set when its name matches; one that does not
    // match stays out.
    void productsAddedElsewhereShowLive() {
        seed({seededProduct("a001", "Extincteur")});
        StoragePageState* page = openPage("employee", 1400);
        QVERIFY(page);
        const auto addElsewhere = [&](const QString& id, const QString& name) {
            seeded_ << id;
            awaitTask(office_->database().commit(
                {set("stores/s1/products/" + id, seededProduct(id, name).json().toMap())}));
        };
        addElsewhere("a002", "Bucket");
        QTRY_COMPARE(shownNames(page), (QStringList{"Bucket", "Extincteur"}));
        typeSearch(page, "ext");
        QTRY_COMPARE(shownNames(page), QStringList{"Extincteur"});
        const int restarts = page->restarts();
        addElsewhere("a003", "Next valve");
        addElsewhere("a004", "Hose");
        QTRY_COMPARE(page->model().rowCount(), 2);
        QTest::qWait(300);
        const QStringList found = shownNames(page);
        QCOMPARE(QSet<QString>(found.begin(), found.end()), (QSet<QString>{"Extincteur", "Next valve"}));
        QCOMPARE(page->restarts(), restarts);
    }

    // An empty store says "Empty List" under "Add default product"; for an
    // admin the button brings the three samples, each photo a copy under
    // this store's folder that loads; for an employee nothing happens.
    void anEmptyStoreOffersTheSamples_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("added");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("employee") << "employee" << false;
    }
    void anEmptyStoreOffersTheSamples() {
        QFETCH(QString, who);
        QFETCH(bool, added);
        // The sample photos, as real pictures where the deployment keeps them.
        const QString sampleStore =
            SamplePhotos::storedPath(Store::defaultProduct().front().photos.front())->section('/', 1, 1);
        fixture_->backend->seedStore(sampleStore, {{fixture_->uids.value("owner"), "owner"}},
                                     RoutingFixture::storeFields(sampleStore, "Samples"));
        QVERIFY(fixture_->signInAs("owner", sampleStore));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        SettableMetadata metadata;
        metadata.contentType = "image/png";
        for (const Product& sample : Store::defaultProduct())
            awaitTask(FileStorage::instance()
                          .ref(*SamplePhotos::storedPath(sample.photos.front()))
                          .putData(png, metadata)
                          .completion());

        StoragePageState* page = openPage(who, 1400);
        QVERIFY(page);
        QTRY_VERIFY(page->emptyMessage()->isVisible());
        QCOMPARE(page->emptyMessage()->textLabel()->text(), "Empty List");
        QVERIFY(page->addDefaultButton()->isVisible());
        QCOMPARE(page->addDefaultButton()->text(), "Add default product");
        page->addDefaultButton()->click();
        for (const Product& sample : Store::defaultProduct()) seeded_ << sample.id;
        if (!added) {
            QTest::qWait(1500);
            QCOMPARE(page->model().rowCount(), 0);
            QVERIFY(page->emptyMessage()->isVisible());
            QVERIFY(fixture_->ui.banners.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(page->model().rowCount(), 3, 10000);
        QVERIFY(!page->emptyMessage()->isVisible());
        for (int row = 0; row < 3; ++row) {
            const Product product = page->model().itemAt(row);
            QCOMPARE(product.photos.size(), 1);
            const QString path = FileStorage::instance().plugin().pathOfUrl(product.photos.front());
            QVERIFY2(path.startsWith("stores/s1/products/" + product.id + "/"), qPrintable(path));
            QTRY_COMPARE_WITH_TIMEOUT(
                RowPictures::instance().picture(product.photos.front(), page->listView()->viewport()).state,
                RowPictures::State::loaded, 10000);
        }
    }

    // Below desktop widths a manager has the add button and an employee not.
    void theAddButtonFollowsTheRole_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("add");
        QTest::newRow("employee") << "employee" << false;
        QTest::newRow("manager") << "manager" << true;
    }
    void theAddButtonFollowsTheRole() {
        QFETCH(QString, who);
        QFETCH(bool, add);
        seed({seededProduct("r001", "Extincteur")});
        StoragePageState* page = openPage(who, 900);
        QVERIFY(page);
        QTRY_COMPARE(page->addButton()->isVisible(), add);
        QCOMPARE(page->addButton()->text(), "Add product");
    }

    // Asked from the open editor: left alone nothing is deleted; "Yes" as an
    // admin deletes, closes the editor and says so; a manager's delete is
    // refused in the service's words, answers false and the editor stays.
    void theDeletePromptDeletesOnlyOnYes_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("pressYes");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("left alone") << "admin" << false << false;
        QTest::newRow("yes") << "admin" << true << true;
        QTest::newRow("yes, refused to a manager") << "manager" << true << false;
    }
    void theDeletePromptDeletesOnlyOnYes() {
        QFETCH(QString, who);
        QFETCH(bool, pressYes);
        QFETCH(bool, deleted);
        const Product product = seededProduct("d001", "Extincteur <b>6 kg</b>");
        seed({product});
        QWidget* window = openRouter(who, "/storage/d001", 1400);
        QVERIFY(window);
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = window->findChild<QWidget*>("EditProduct")) && editor->isVisible());
        auto asking = StoragePage::ask2DeleteProduct(MyBuildContext(editor), product);
        const QString question = "Do you want to delete the product Extincteur <b>6 kg</b>?";
        QTRY_VERIFY(toastTitled(question));
        if (pressYes) qobject_cast<QPushButton*>(toastTitled(question)->closeButton())->click();
        QCOMPARE(awaitTask(std::move(asking), 6s), deleted);
        QCOMPARE(stored(product.id), !deleted);
        QCOMPARE(bool(toastTitled("The product Extincteur <b>6 kg</b> is deleted")), deleted);
        QTRY_COMPARE(currentPath(), deleted ? "/storage" : "/storage/d001");
        const bool refused = pressYes && !deleted;
        QCOMPARE(fixture_->ui.banners.size(), refused ? 1 : 0);
        if (refused) QCOMPARE(fixture_->ui.banners.first().second, "no permission");
    }

    // A new product opens in its editor under a fresh id, in the store's
    // currency: pushed on a mobile screen, gone to elsewhere.
    void go2ProductPushesOnMobileOnly_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("mobile") << 500 << true;
        QTest::newRow("tablet") << 900 << false;
        QTest::newRow("desktop") << 1400 << false;
    }
    void go2ProductPushesOnMobileOnly() {
        QFETCH(int, width);
        QFETCH(bool, pushed);
        fixture_->commitOutside({{WriteKind::Merge, "stores/s1", {{"currency", "EUR"}}}});
        QWidget* window = openRouter("manager", "/storage", width);
        QVERIFY(window);
        QTRY_COMPARE(StoreService::store().value().value_or(std::nullopt)->currency, "EUR");
        auto going = StoragePage::go2Product(MyBuildContext(window));
        QTRY_VERIFY(currentPath().startsWith("/storage/"));
        const QString id = currentPath().section('/', -1);
        QVERIFY(id.size() >= 16);
        QTRY_COMPARE(openedProduct().id, id);
        QCOMPARE(openedProduct().currency, "EUR");
        QVERIFY(openedProduct().isNew);
        fixture_->commitOutside({{WriteKind::Merge, "stores/s1", {{"currency", "DZD"}}}});
        if (!pushed) {
            QCOMPARE(awaitTask(std::move(going), 1s), std::nullopt);
            return;
        }
        // The pushed editor's result is what the call completes with.
        const Product saved = seededProduct(id, "Saved");
        RoutingService::router()->pop(QVariant::fromValue(saved));
        const std::optional<Product> result = awaitTask(std::move(going), 2s);
        QVERIFY(result);
        QCOMPARE(result->name, "Saved");
    }
};

QTEST_MAIN(StoragePageTest)
#include "tst_storage_page.moc"
