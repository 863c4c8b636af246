/*
 * Plays an editor's save on one desk against another desk's write to the same product or client,
 * and compares the stored documents with what each data row expects. A row lists its steps by
 * name, and the test body carries them out in turn, switching to the other desk's device just for
 * that desk's calls. Refusals are collected as exception texts, while results are read straight
 * from the back end's database file rather than through the services under test. A last test
 * covers records that are not stored yet.
 */
#include <QtTest>
#include <memory>

#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/local_settings.h"
#include "models/purchase_lots.h"
#include "models/purchase_lots_merge.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/lots_text.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/temporary_backend.h"

namespace {

using testing::lotsOf;

using engine::db::WriteKind;

const QString kStore = QStringLiteral("s1");
// The ids in these paths are written out again as literals in the builders below ("p1", "c1",
// "r1"), so a change to one has to be made in both places.
const QString kProductPath = QStringLiteral("stores/s1/products/p1");
const QString kClientPath = QStringLiteral("stores/s1/clients/c1");
const QString kRequestPath = QStringLiteral("stores/s1/requests/r1");
// The request the other desk finishes takes this many off a lot.
constexpr int kRequested = 3;

QString emailOf(const QString& name) {
    return name + QStringLiteral("@feu-stop.dz");
}

// Writes lots in the form the data rows use, so that expected and stored lots compare as plain
// text: 2000 with 7 left and 2100 with 5 left give "2000/7; 2100/5". A row has to keep to the same
// separator and to numbers without trailing zeros, or equal lots would compare as different.
QString textOf(const QList<Price>& lots) {
    QStringList written;
    for (const Price& lot : lots)
        written << QStringLiteral("%1/%2").arg(lot.value.toDouble()).arg(lot.quantity.toDouble());
    return written.join("; ");
}

Product extinguisher(const QString& lots) {
    return Product{.id = "p1",
                   .name = "ABC 6 kg",
                   .storeId = kStore,
                   .currency = "DZD",
                   .prices = {Price{.value = 3000, .quantity = 1}},
                   .purchasePrices = lotsOf(lots)};
}

Client nadia() {
    return Client{.id = "c1",
                  .storeID = kStore,
                  .firstName = "Nadia",
                  .lastName = "Kaci",
                  .phoneNumber = "+213770123456",
                  .fireExtinguisherCapacity = 6};
}

// As the request page finishes: the quantity comes off the first lot that
// holds it, or the first lot.
Product takenFrom(Product product, int quantity) {
    // Lot 0 stands when no lot holds enough, so its quantity may go below zero. The product must
    // have at least one lot, as the index below is used unchecked. With 3 to take, 2000/2; 2100/5
    // becomes 2000/2; 2100/2, while 2000/10; 2100/5 becomes 2000/7; 2100/5.
    qsizetype lot = 0;
    for (qsizetype i = 0; i < product.purchasePrices.size(); ++i)
        if (product.purchasePrices[i].quantity.toDouble() >= quantity) {
            lot = i;
            break;
        }
    Price& taken = product.purchasePrices[lot];
    taken.quantity = taken.quantity.integer() - quantity;
    return product;
}

// How a task ended: the text of its refusal, or "" when it was done.
template <class T>
QString refusalOf(QCoro::Task<T> task) {
    try {
        // The task's value is dropped, as callers of this helper only ask whether it was refused.
        // Something thrown that is not a std::exception passes through and is not taken for a
        // refusal.
        testing::awaitTask(std::move(task));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

// Two desks of one store on a whole temporary back end: "here", whose editor
// holds the copy it read, and "there", another computer that finishes a
// request of the product or deletes the record; both admins, as only an
// admin deletes a product (the services check the role of the user signed
// in on this computer, the back end the one of the desk). Each
// desk is a device of the back end; the installed one is the one the
// services use. Each row names the order of the desks' steps; afterwards the
// store holds what one desk doing the same steps in that order would leave,
// and each refused step said why.
class DesksRecordsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    // Owns the devices that here_ and there_ point to, so those two pointers hold only from one
    // init to the cleanup that follows it.
    std::unique_ptr<testing::TemporaryBackend> backend_;
    // Built on the address of backend_, hence created after it and reset before it.
    std::unique_ptr<testing::AppServicesFixture> services_;
    // One object for the whole class, unlike the members above that init makes anew for each row.
    // Its banners would carry over from row to row if init did not clear them.
    testing::RecordingServiceUi ui_;
    testing::Device* here_ = nullptr;
    testing::Device* there_ = nullptr;

    // Opens the database file afresh on each call, so it sees what was committed and not a copy
    // the services hold. A missing document comes back as an empty map, which the tests take to
    // mean deleted.
    QVariantMap stored(const QString& path) {
        const auto found = backend::SqliteDocumentStore(backend_->documentsFile()).get(path);
        return found ? backend::ValueCodec::decodeDocument(found->data) : QVariantMap();
    }

    // A delivering request of the product.
    void storeRequest() {
        ProductRequest request;
        request.id = "r1";
        request.productId = "p1";
        request.storeId = kStore;
        request.clientId = "c1";
        request.autherId = "amel";
        request.currency = "DZD";
        request.displayName = "Nadia Kaci";
        request.phoneNumber = "+213770123456";
        request.status = RequestStatus::delivering;
        request.setQuantity(kRequested);
        backend_->commitPastTheRules({{WriteKind::Set, kRequestPath, request.json().toMap()}});
    }

    // The other desk's request page marks the request done: the request and
    // its product read afresh there, the quantity off a lot. Answers the
    // finishing, started but not awaited.
    QCoro::Task<> finishThere(const Product& fresh) {
        // Both the request before and the request after carry a product, and the two differ in
        // their lots: from 2000/10; 2100/5 read there, the finished one holds 2000/7; 2100/5. What
        // is sent therefore rests on the copy the other desk read, even if the store has changed
        // since.
        const ProductRequest previous = ProductRequest::fromJson(stored(kRequestPath))
                                            .copyWith({.prod = std::make_shared<Product>(fresh)});
        const ProductRequest done =
            previous.copyWith({.doneDate = engine::DateTime::now(),
                               .prod = std::make_shared<Product>(takenFrom(fresh, kRequested)),
                               .status = RequestStatus::done});
        there_->install();
        // A QCoro task starts running at the call, up to its first suspension, so the other device
        // has to be installed before this line. The desk here is put back before the task is
        // returned, so that the caller's next service call is made as this desk again.
        QCoro::Task<> finishing = StoreService::updateReq(previous, done, {.doneDate = true});
        here_->install();
        return finishing;
    }
    Product readThere() {
        there_->install();
        // Awaited to its end while the other device is installed, so the whole read belongs to
        // that desk. If the product is gone the caller gets a default Product, which has no lot
        // for takenFrom to take from.
        const std::optional<Product> fresh = testing::awaitTask(StoreService::getProductById("p1"));
        here_->install();
        return fresh.value_or(Product{});
    }

private slots:
    // Qt Test calls this before each data row, not once per test function, so each row starts from
    // a new back end holding one store, two admins and one client. The product and its request are
    // left to the test that needs them.
    void init() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(settingsDir_->isValid());
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_->filePath("settings.ini")));
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
        AppModelServices::install();
        here_ = &backend_->device();
        // The accounts come before the store, because seedStore needs their uids to give them
        // roles.
        const QString amel = here_->signUp(emailOf("amel"));
        const QString karim = here_->signUp(emailOf("karim"));
        const Store feuStop{
            .id = kStore, .name = "Feu Stop", .currency = "DZD", .email = "", .type = "company"};
        backend_->seedStore(kStore, {{amel, "admin"}, {karim, "admin"}}, feuStop.json().toMap());
        there_ = &backend_->addDevice();
        there_->signIn(emailOf("karim"));
        // The second sign-up on this device was karim's, so amel signs in again here. The wait
        // below looks for exactly her uid.
        here_->signIn(emailOf("amel"));
        StoreService::changeLocalStoreID(kStore);
        // The signed-in user and the current store arrive through streams some time after the
        // calls above. Both have to be in place before a test starts, or its first service call
        // could run without a user or a store. The streams hold an optional within an optional,
        // and value_or flattens "no value yet" and "none" into one.
        QVERIFY(QTest::qWaitFor([&] {
            const auto user = AuthService::userStream().value().value_or(std::nullopt);
            const auto current = StoreService::store().value().value_or(std::nullopt);
            return user && user->uid == amel && current && current->id == kStore;
        }));
        backend_->commitPastTheRules({{WriteKind::Set, kClientPath, nadia().json().toMap()}});
        // Drops whatever the setup itself raised, so that a later check on the banners speaks of
        // the test's own steps.
        ui_.banners.clear();
    }

    void cleanup() {
        // Taken down in the reverse order of init: the services go while the back end they talk to
        // still stands, and the settings directory goes last.
        services_.reset();
        backend_.reset();
        settingsDir_.reset();
    }

    // The product editor here saves lots ("mine") edited from those it
    // opened with, while the other desk finishes a request of 3 of the
    // product (taken off the first lot that holds them) or deletes it.
    void productEditorAndAnotherDesk_data() {
        // "opened" is both what the store holds at the start and what the editor read. An empty
        // "name" leaves the name alone, an empty "lots" expects the product to be gone, and "kept"
        // names lots the user removed that the save left in place.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("lots");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("refusal");
        const QStringList doneFirst{"there finishes", "here saves"};
        const QStringList savedFirst{"here saves", "there finishes"};
        const QStringList race{"here saves while there finishes"};
        QTest::newRow("renamed here, a Done elsewhere") << "2000/10; 2100/5"
                                                        << "2000/10; 2100/5"
                                                        << "ABC 6 kg (new)" << doneFirst << "2000/7; 2100/5"
                                                        << ""
                                                        << "";
        QTest::newRow("renamed here, racing a Done") << "2000/10; 2100/5"
                                                     << "2000/10; 2100/5"
                                                     << "ABC 6 kg (new)" << race << "2000/7; 2100/5"
                                                     << ""
                                                     << "";
        // The save counts as a change to the opened lots, not as their new content. The user went
        // from 10 to 12, which is 2 more; the other desk left 7, so 9 remain. The next two rows
        // reach the same 9 in another order: 12 saved first, then 3 taken off.
        QTest::newRow("recounted here after a Done elsewhere") << "2000/10; 2100/5"
                                                               << "2000/12; 2100/5"
                                                               << "" << doneFirst << "2000/9; 2100/5"
                                                               << ""
                                                               << "";
        QTest::newRow("recounted here, then a Done elsewhere") << "2000/10; 2100/5"
                                                               << "2000/12; 2100/5"
                                                               << "" << savedFirst << "2000/9; 2100/5"
                                                               << ""
                                                               << "";
        QTest::newRow("recounted here, racing a Done") << "2000/10; 2100/5"
                                                       << "2000/12; 2100/5"
                                                       << "" << race << "2000/9; 2100/5"
                                                       << ""
                                                       << "";
        // A lot that is only in the user's list is added as it stands, next to the 7 left of the
        // first lot.
        QTest::newRow("added here, racing a Done") << "2000/10; 2100/5"
                                                   << "2000/10; 2100/5; 2200/4"
                                                   << "" << race << "2000/7; 2100/5; 2200/4"
                                                   << ""
                                                   << "";
        // The user removed a lot of 10, but by then it held 7. As it is no longer the lot the user
        // saw, it stays in the store and is reported back through keptLots.
        QTest::newRow("removed here after a Done took from it") << "2000/10"
                                                                << ""
                                                                << "" << doneFirst << "2000/7"
                                                                << "2000/7"
                                                                << "";
        // The counterpart of the row above: the 2100 lot still holds the 5 it was opened with, so
        // the removal goes through and nothing is reported as kept. The finish afterwards takes
        // its 3 from the 2000 lot.
        QTest::newRow("removed here, untouched elsewhere") << "2000/10; 2100/5"
                                                           << "2000/10"
                                                           << "" << savedFirst << "2000/7"
                                                           << ""
                                                           << "";
        QTest::newRow("saved after the product was deleted elsewhere")
            << "2000/10; 2100/5"
            << "2000/12; 2100/5"
            << "ABC 6 kg (new)" << QStringList{"there deletes", "here saves"} << ""
            << ""
            << "This product was deleted";
    }
    void productEditorAndAnotherDesk() {
        QFETCH(QString, opened);
        QFETCH(QString, mine);
        QFETCH(QString, name);
        QFETCH(QStringList, steps);
        QFETCH(QString, lots);
        QFETCH(QString, kept);
        QFETCH(QString, refusal);
        backend_->commitPastTheRules({{WriteKind::Set, kProductPath, extinguisher(opened).json().toMap()}});
        storeRequest();
        // The editor here holds the copy it read, and what the user typed.
        const Product read = testing::awaitTask(StoreService::getProductById("p1")).value();
        Product edited = read.copyWith({.purchasePrices = lotsOf(mine)});
        if (!name.isEmpty()) edited.name = name;
        // Passes the lots as they were read along with the edited ones; the difference between the
        // two is the user's own change. Each call starts a new save.
        const auto save = [&] { return StoreService::updateProduct(edited, read.purchasePrices); };

        QString refused;
        StoreService::SavedProduct saved;
        // Keeps either the result or the refusal. After a refusal, saved stays as it was made,
        // with no kept lots.
        const auto ended = [&](QCoro::Task<StoreService::SavedProduct> saving) {
            try {
                saved = testing::awaitTask(std::move(saving));
            } catch (const std::exception& error) {
                refused = QString::fromUtf8(error.what());
            }
        };
        bool finished = false;
        for (const QString& step : steps) {
            if (step == "there finishes") {
                QCOMPARE(refusalOf(finishThere(readThere())), QString());
                finished = true;
            } else if (step == "there deletes") {
                there_->install();
                QVERIFY(testing::awaitTask(StoreService::deleteProduct(read)));
                here_->install();
            } else if (step == "here saves") {
                ended(save());
            } else if (step == "here saves while there finishes") {
                // The other desk read the product; both writes are under way
                // before either is answered.
                const Product fresh = readThere();
                // Started only once readThere has returned. That call waits, and a save already
                // under way could land before the other desk's read, which would turn the race
                // into a plain "here saves", "there finishes".
                QCoro::Task<StoreService::SavedProduct> saving = save();
                QCoro::Task<> finishing = finishThere(fresh);
                QCOMPARE(refusalOf(std::move(finishing)), QString());
                ended(std::move(saving));
                finished = true;
            } else {
                // Step names are matched as whole strings, so a misspelt one fails the row here
                // instead of being passed over in silence.
                QFAIL(qPrintable("no such step: " + step));
            }
        }

        QCOMPARE(refused, refusal);
        const QVariantMap product = stored(kProductPath);
        // The kept lots, the figures and the name are not compared for a deleted product. It also
        // means that a row cannot expect a stored product with no lots left.
        if (lots.isEmpty()) {
            QVERIFY(product.isEmpty());
            return;
        }
        const Product now = Product::fromJson(product);
        QCOMPARE(textOf(now.purchasePrices), lots);
        QCOMPARE(textOf(saved.keptLots), kept);
        // The figures go with the lots they are made of.
        QCOMPARE(product.value("stockValue").toDouble(), now.stockValue());
        QCOMPARE(product.value("quantity").toDouble(), PurchaseLots::quantity(now.purchasePrices).toDouble());
        QCOMPARE(now.name, name.isEmpty() ? read.name : name);
        if (finished) QCOMPARE(stored(kRequestPath).value("status").toString(), QString("done"));
    }

    // The client editor here saves the copy it read while the other desk
    // deletes the client: a client deleted stays deleted.
    void clientEditorAndAnotherDesk_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("storedAfter");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("saved after it was deleted elsewhere")
            << QStringList{"there deletes", "here saves"} << false << "This client was deleted";
        QTest::newRow("saved, then deleted elsewhere")
            << QStringList{"here saves", "there deletes"} << false << "";
        // The save starts first and is expected to go through, yet the client must be gone at the
        // end: the save may not bring back what the other desk deletes.
        QTest::newRow("saved while it is deleted elsewhere")
            << QStringList{"here saves while there deletes"} << false << "";
        // The second save comes from the same copy as the first, so a desk's own earlier save must
        // not count as a reason to refuse.
        QTest::newRow("saved twice, untouched elsewhere")
            << QStringList{"here saves", "here saves"} << true << "";
    }
    void clientEditorAndAnotherDesk() {
        QFETCH(QStringList, steps);
        QFETCH(bool, storedAfter);
        QFETCH(QString, refusal);
        const Client read = testing::awaitTask(StoreService::getClient("c1")).value();
        const Client edited = read.copyWith({.carType = QString("Renault Kangoo")});
        QString refused;
        for (const QString& step : steps) {
            if (step == "there deletes") {
                there_->install();
                QVERIFY(testing::awaitTask(StoreService::deleteClient(read)));
                here_->install();
            } else if (step == "here saves") {
                refused = refusalOf(StoreService::updateClient(edited, edited.isNew));
            } else if (step == "here saves while there deletes") {
                // The save has started before the device is switched, and the deletion before it
                // is switched back, so each runs its first part as its own desk. Only then is
                // either awaited.
                QCoro::Task<> saving = StoreService::updateClient(edited, edited.isNew);
                there_->install();
                QCoro::Task<bool> deleting = StoreService::deleteClient(read);
                here_->install();
                refused = refusalOf(std::move(saving));
                QVERIFY(testing::awaitTask(std::move(deleting)));
            } else {
                QFAIL(qPrintable("no such step: " + step));
            }
        }
        QCOMPARE(refused, refusal);
        const QVariantMap client = stored(kClientPath);
        QCOMPARE(!client.isEmpty(), storedAfter);
        if (storedAfter) QCOMPARE(client.value("carType").toString(), QString("Renault Kangoo"));
        // This holds for the refused row too: the refusal reaches the editor as an exception and
        // not as a banner as well.
        QVERIFY(ui_.banners.isEmpty());
    }

    // A new client or product is created by its first save; only a stored
    // one is refused once gone.
    void aNewRecordIsCreated() {
        Client fresh = nadia();
        fresh.id = "c2";
        fresh.isNew = true;
        // The second argument is false, so it is the isNew set on the record that tells this save
        // from one of a client deleted elsewhere.
        testing::awaitTask(StoreService::updateClient(fresh, false));
        QCOMPARE(stored("stores/s1/clients/c2").value("firstName").toString(), QString("Nadia"));
        Product product = extinguisher("2000/10; 2100/0.5");
        product.id = "p2";
        product.isNew = true;
        const StoreService::SavedProduct saved =
            testing::awaitTask(StoreService::updateProduct(product, product.purchasePrices));
        QCOMPARE(textOf(saved.product.purchasePrices), QString("2000/10; 2100/0.5"));
        const QVariantMap written = stored("stores/s1/products/p2");
        QCOMPARE(written.value("quantity").toDouble(), 10.5);
        QCOMPARE(written.value("stockValue").toDouble(), 2000 * 10 + 2100 * 0.5);
    }
};

// The test class is declared in this source file, so the moc output is included below it; without
// that the members Q_OBJECT declares would have no definition.
QTEST_MAIN(DesksRecordsTest)
#include "tst_desks_records.moc"
