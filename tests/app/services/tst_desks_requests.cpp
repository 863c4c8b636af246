#include <QtTest>
#include <memory>
#include <vector>

#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/local_settings.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/statistics/statistics_service.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"

namespace {

using engine::db::WriteKind;

const QString kStore = QStringLiteral("s1");
const QString kProductPath = QStringLiteral("stores/s1/products/p1");
const QStringList kRequests = {"r1", "r2"};
constexpr qlonglong kOrdered = 7;  // r1 and r2 together

// One thing a desk does from the copies it holds. "read" takes fresh copies,
// as its page does once another desk's change reaches it.
struct Step {
    int desk = 0;
    QString action;  // accept, deliver, done, refuse, "quantity N", "lot N", read
    QString request{};
    QString refusal{};      // what the desk is told; empty when it goes through
    bool withNext = false;  // under way together with the next step
};
using Script = QList<Step>;

// Lots of 10 at 2000 and 5 at 2100; one sale tier.
Product extinguisher() {
    return Product{
        .id = "p1",
        .name = "ABC 6 kg",
        .storeId = kStore,
        .currency = "DZD",
        .prices = {Price{.value = 3000, .quantity = 1}},
        .purchasePrices = {Price{.value = 2000, .quantity = 10}, Price{.value = 2100, .quantity = 5}}};
}

ProductRequest preparing(const QString& id, qlonglong quantity) {
    ProductRequest made;
    made.id = id;
    made.productId = "p1";
    made.storeId = kStore;
    made.clientId = "c1";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.status = RequestStatus::preparing;
    made.acceptDate = engine::DateTime::now();
    made.setProd(std::make_shared<Product>(extinguisher()));
    made.setQuantity(quantity);
    return made;
}

}  // namespace

// Several computers of one store act on the same requests and product, each
// from the copies its pages read, while another's change may not have reached
// them yet. Each row runs its steps from the desks' copies in the order it
// names, on a fresh back end: each step the copies made stale is refused with
// its reason, and what is left (stock, counters, requests and the day's
// figures) is what one desk reading afresh before every step leaves, on
// another fresh back end, doing in the same order the steps that went through.
class DesksRequestsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    QList<testing::Device*> desks_;

    QVariantMap stored(const QString& path) {
        const auto found = backend::SqliteDocumentStore(backend_->documentsFile()).get(path);
        return found ? backend::ValueCodec::decodeDocument(found->data) : QVariantMap();
    }

    // A store of three managers, each signed in on a computer of their own.
    bool startStore() {
        desks_.clear();
        services_.reset();
        backend_.reset();
        settingsDir_ = std::make_unique<QTemporaryDir>();
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_->filePath("settings.ini")));
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
        AppModelServices::install();
        QMap<QString, QString> members;
        desks_ << &backend_->device() << &backend_->addDevice() << &backend_->addDevice();
        for (int i = 0; i < desks_.size(); ++i) {
            const QString email = QStringLiteral("desk%1@feustop.dz").arg(i);
            members.insert(desks_[i]->signUp(email), i == 0 ? "owner" : "manager");
        }
        const Store feuStop{.id = kStore, .name = "Feu Stop", .currency = "DZD", .email = "", .type = "fire"};
        backend_->seedStore(kStore, members, feuStop.json().toMap());
        QVariantMap product = extinguisher().json().toMap();
        product.insert("db_quantity", kOrdered);
        engine::db::Batch batch{{WriteKind::Set, kProductPath, product}};
        for (ProductRequest made : {preparing("r1", 3), preparing("r2", 4)})
            batch.append({WriteKind::Set, made.path(), made.json().toMap()});
        backend_->commitPastTheRules(batch);
        StoreService::changeLocalStoreID(kStore);
        desks_.front()->install();
        return QTest::qWaitFor([] {
            const auto current = StoreService::store().value().value_or(std::nullopt);
            return current && current->id == kStore && AuthService::uid();
        });
    }

    // The requests and the product as a desk's pages hold them, read now.
    QMap<QString, ProductRequest> copies() {
        const auto product = std::make_shared<Product>(Product::fromJson(stored(kProductPath)));
        QMap<QString, ProductRequest> held;
        for (const QString& id : kRequests)
            held.insert(
                id, ProductRequest::fromJson(stored("stores/s1/requests/" + id)).copyWith({.prod = product}));
        return held;
    }

    // Starts a step from a copy: a status move as the request page makes it,
    // a quantity as the request editor saves it, a lot as the product editor.
    static QCoro::Task<> start(const Step& step, const QMap<QString, ProductRequest>& held) {
        const QString action = step.action.section(' ', 0, 0);
        const int amount = step.action.section(' ', 1, 1).toInt();
        if (action == "lot") {
            Product product = *held.first().prod();
            const QList<Price> opened = product.purchasePrices;
            product.purchasePrices << Price{.value = 2200, .quantity = amount};
            return saveProduct(product, opened);
        }
        const ProductRequest previous = held.value(step.request);
        if (action == "quantity") {
            ProductRequest edited = previous;
            edited.setQuantity(amount);
            return StoreService::updateReq(previous, edited);
        }
        const engine::DateTime now = engine::DateTime::now();
        StoreService::UpdateReqFlags flags;
        ProductRequest moved = previous;
        if (action == "accept") {
            moved = previous.copyWith({.acceptDate = now, .status = RequestStatus::preparing});
            flags.acceptDate = true;
        } else if (action == "deliver") {
            moved = previous.copyWith({.status = RequestStatus::delivering});
        } else if (action == "done") {
            moved = previous.copyWith({.doneDate = now, .status = RequestStatus::done});
            flags.doneDate = true;
        } else if (action == "refuse") {
            moved = previous.copyWith({.refusedDate = now, .status = RequestStatus::refused});
            flags.refusedDate = true;
        }
        return StoreService::updateReq(previous, moved, flags);
    }

    static QCoro::Task<> saveProduct(Product product, QList<Price> opened) {
        auto saving = StoreService::updateProduct(product, opened);
        co_await std::move(saving);
    }

    static QString refusalOf(QCoro::Task<> task) {
        try {
            testing::awaitTask(std::move(task));
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    // Runs the script; one desk reading afresh before each step when `alone`.
    // Gives what each step was told.
    QStringList run(const Script& script, bool alone) {
        QList<QMap<QString, ProductRequest>> held;
        for (int i = 0; i < desks_.size(); ++i) held << copies();
        QStringList told;
        std::vector<std::pair<int, QCoro::Task<>>> underWay;
        for (int i = 0; i < script.size(); ++i) {
            const Step& step = script[i];
            const int desk = alone ? 0 : step.desk;
            if (alone) held[desk] = copies();
            if (step.action == "read") {
                held[desk] = copies();
                told << QString();
                continue;
            }
            desks_[desk]->install();
            underWay.emplace_back(desk, start(step, held[desk]));
            if (step.withNext && !alone) continue;
            for (auto& [by, task] : underWay) {
                told << refusalOf(std::move(task));
                // A desk's own write reaches its pages at once.
                held[by] = copies();
            }
            underWay.clear();
        }
        desks_.front()->install();
        return told;
    }

    // What the store counts on: the stock, the counters, each request, and
    // the day's figures.
    QVariantMap leftBehind() {
        QVariantMap left;
        const QVariantMap product = stored(kProductPath);
        for (const QString key : {"purchasePrices", "stockValue", "quantity", "db_quantity"})
            left.insert(key, product.value(key));
        for (const QString& id : kRequests) {
            const QVariantMap request = stored("stores/s1/requests/" + id);
            for (const QString key : {"status", "quantity", "total", "totalCost"})
                left.insert(id + '.' + key, request.value(key));
        }
        const engine::DateTime now = engine::DateTime::now();
        const DateTimeRange today{now.subtract(std::chrono::hours(24)), now.add(std::chrono::hours(24))};
        testing::StreamRecorder<StatisticsData> figures(StatisticsService::_getStatistics(today, kStore));
        if (!QTest::qWaitFor([&] { return !figures.values().empty() || !figures.errors().empty(); }, 10000) ||
            figures.values().empty())
            return {{"statistics", "none"}};
        const StatisticsData& record = figures.values().front();
        left.insert("sales", record.totalSales());
        left.insert("cost", record.totalCost());
        left.insert("cancelled", record.cancelledOrders());
        return left;
    }

    static QList<double> lotsOf(const QVariantMap& left) {
        QList<double> lots;
        for (const QVariant& lot : left.value("purchasePrices").toList())
            lots << lot.toMap().value("quantity").toDouble();
        return lots;
    }

private slots:
    void cleanup() {
        desks_.clear();
        services_.reset();
        backend_.reset();
        settingsDir_.reset();
    }

    void desksLeaveWhatOneDeskWould_data() {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QList<double>>("lots");
        QTest::addColumn<qlonglong>("ordered");
        const QString movedOn = "This request has already moved on";
        QTest::newRow("two requests of one product done at once")
            << Script{{0, "done", "r1", {}, true}, {1, "done", "r2"}} << QList<double>{3, 5} << kOrdered;
        QTest::newRow("a lot added elsewhere before done")
            << Script{{1, "lot 50"}, {0, "done", "r1"}} << QList<double>{7, 5, 50} << kOrdered;
        QTest::newRow("a stale deliver after done, then a second done")
            << Script{{0, "done", "r1"}, {1, "deliver", "r1", movedOn}, {2, "done", "r1", movedOn}}
            << QList<double>{7, 5} << kOrdered;
        QTest::newRow("a stale refuse after done, then done once seen")
            << Script{{0, "done", "r1"},
                      {1, "refuse", "r1", movedOn},
                      {1, "read"},
                      {1, "done", "r1", movedOn}}
            << QList<double>{7, 5} << kOrdered;
        QTest::newRow("a stale done after refuse")
            << Script{{0, "refuse", "r1"}, {1, "done", "r1", movedOn}} << QList<double>{10, 5} << kOrdered;
        QTest::newRow("an edit after the request went done")
            << Script{{1, "done", "r1"},
                      {0, "quantity 5", "r1", movedOn},
                      {0, "read"},
                      {0, "quantity 5", "r1",
                       "A finished request's product and quantity can no longer change"}}
            << QList<double>{7, 5} << kOrdered;
        QTest::newRow("two editors change one quantity")
            << Script{{0, "quantity 5", "r2"},
                      {1, "quantity 6", "r2", "This request was changed on another computer"}}
            << QList<double>{10, 5} << kOrdered + 1;
    }
    void desksLeaveWhatOneDeskWould() {
        QFETCH(Script, script);
        QFETCH(QList<double>, lots);
        QFETCH(qlonglong, ordered);

        QVERIFY(startStore());
        QStringList expected;
        for (const Step& step : script) expected << step.refusal;
        QCOMPARE(run(script, false), expected);
        const QVariantMap desks = leftBehind();

        // One desk doing, in the same order, the steps that went through.
        Script wentThrough;
        for (const Step& step : script)
            if (step.refusal.isEmpty() && step.action != "read") wentThrough << step;
        QVERIFY(startStore());
        QCOMPARE(run(wentThrough, true), QStringList(wentThrough.size(), QString()));
        const QVariantMap alone = leftBehind();

        QCOMPARE(lotsOf(desks), lots);
        QCOMPARE(desks.value("db_quantity").toLongLong(), ordered);
        QCOMPARE(desks.keys(), alone.keys());
        for (auto it = alone.cbegin(); it != alone.cend(); ++it)
            QVERIFY2(desks.value(it.key()) == it.value(), qPrintable(it.key()));
    }
};

QTEST_GUILESS_MAIN(DesksRequestsTest)
#include "tst_desks_requests.moc"
