#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>

#include "pages/home/storage/storage_page.h"
#include "routing/routing_service.h"
#include "services/resp.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"

using namespace testing;
using engine::db::WriteKind;
using namespace std::chrono_literals;

namespace {

Product seededProduct(const QString& id, const QString& name) {
    return {.id = id,
            .name = name,
            .storeId = "s1",
            .currency = "DZD",
            .prices = {Price{}},
            .purchasePrices = {Price{}},
            .createdAt = engine::DateTime::utc(2024, 1, 1),
            .isActive = true};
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
