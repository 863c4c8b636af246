/*
 * Runs the catalogue side of StoreService, its products, clients and their photos, against a back
 * end that is built anew for each test row. A test seeds documents past the service, signs in
 * under a role, then calls the service or listens to one of its streams. The result is checked
 * twice where it matters: in what the call answered or the banner it showed, and in the document
 * or file that is left afterwards. The tests share nothing but the fixture, so the seeded
 * documents in init are the starting point they can rely on.
 */
#include <QtTest>
#include <functional>

#include "engine/plugins/file_storage_plugin.h"
#include "services/database/collection_reference.h"
#include "services/database/document_reference.h"
#include "services/sample_photos.h"
#include "services/storage/storage_reference.h"
#include "services/store_service.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/stream_recorder.h"

using ProductList = QList<Product>;
using ClientList = QList<Client>;
using Operation = std::function<QString()>;
// Test data columns pass through Qt's meta-type system, so a std::function needs this declaration
// to be used with addColumn and QFETCH. It has to stand at global scope, outside the class.
Q_DECLARE_METATYPE(Operation)

// The products and clients of the current store: live lists, pages, reads,
// saves and deletions with the rights each needs.
class StoreServiceCatalogTest : public QObject {
    Q_OBJECT

private:
    // Built in init and released in cleanup. Qt Test calls a _data function before init, so such a
    // function may touch the fixture only inside a lambda that runs later, in the test body.
    std::unique_ptr<testing::StoreServiceFixture> fixture;

    // Prices, purchase prices, photos and the ordered quantity are left at their defaults, so a
    // test that needs one sets it on the result or in its JSON map.
    static Product product(const QString& id, const QString& name, const engine::DateTime& createdAt,
                           const QString& storeId = "s1") {
        return Product{.id = id, .name = name, .storeId = storeId, .currency = "DZD", .createdAt = createdAt};
    }
    // Last name, phone number and store are the same for all these clients; only id, first name
    // and creation date tell them apart, which are the fields the paging tests sort by.
    static Client client(const QString& id, const QString& firstName, const engine::DateTime& createdAt) {
        return Client{.id = id,
                      .storeID = "s1",
                      .firstName = firstName,
                      .lastName = "Benali",
                      .phoneNumber = "+213550000000",
                      .createdAt = createdAt};
    }
    // Writes the whole document without going through StoreService, so it works before anyone is
    // signed in and for roles that could not save it themselves.
    void seed(const QString& path, const QVariantMap& data) {
        fixture->commitOutside({{engine::db::WriteKind::Set, path, data}});
    }

    // How a delete answered: empty when it answered true, else the banner it showed.
    template <class MakeTask>
    QString deleteOutcome(MakeTask makeTask) {
        // Old banners go first, so that the last banner read below can only come from this delete.
        // That is also why the caller passes a function that makes the task and not a task already
        // started.
        fixture->ui.banners.clear();
        if (testing::awaitTask(makeTask())) return {};
        // A delete that answers false and shows nothing gets a text of its own; otherwise it would
        // look the same as a success, which is the empty string.
        return fixture->ui.banners.isEmpty() ? QString("false without a banner")
                                             : fixture->ui.banners.back().second;
    }

    // Stores a small file and returns the value the upload completes with, which the tests put
    // into a product's photos or a client's avatar. It runs as the signed-in user, so its callers
    // sign in first.
    QString uploaded(const QString& path) {
        SettableMetadata png;
        png.contentType = "image/png";
        return testing::awaitTask(FileStorage::instance().ref(path).putData("png bytes", png).completion());
    }
    // A file counts as present when a download link can be had for it. Any failure counts as
    // absent, a refused read included, so the signed-in user must be able to read the path.
    bool fileExists(const QString& path) {
        return testing::failureOf(FileStorage::instance().ref(path).getDownloadURL()).isEmpty();
    }

private slots:
    void init() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        // The dates disagree with the names on purpose: by name the order is Alpha, Bravo,
        // Charlie, by newest date it is Bravo (March), Charlie (February), Alpha (January). A list
        // sorted by the wrong field therefore cannot pass.
        seed("stores/s1/products/p-alpha",
             product("p-alpha", "Alpha", engine::DateTime::utc(2024, 1, 1)).json().toMap());
        seed("stores/s1/products/p-bravo",
             product("p-bravo", "Bravo", engine::DateTime::utc(2024, 3, 1)).json().toMap());
        seed("stores/s1/products/p-charlie",
             product("p-charlie", "Charlie", engine::DateTime::utc(2024, 2, 1)).json().toMap());
        // The refusal tests check that this client keeps the name Kamel, and the paging test
        // counts it as its fifth client.
        seed("stores/s1/clients/c-kept",
             client("c-kept", "Kamel", engine::DateTime::utc(2024, 1, 1)).json().toMap());
    }
    // Qt Test calls this after a failed test too, so a broken row leaves no back end behind for
    // the next one.
    void cleanup() { fixture.reset(); }

    void productsComeInTheAskedOrder_data() {
        QTest::addColumn<bool>("abc");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("by name") << true << QStringList{"Alpha", "Bravo", "Charlie"};
        QTest::newRow("newest first") << false << QStringList{"Bravo", "Charlie", "Alpha"};
    }
    void productsComeInTheAskedOrder() {
        QFETCH(bool, abc);
        QFETCH(QStringList, names);
        QVERIFY(fixture->signInAs("employee"));
        testing::StreamRecorder<ProductList> products(StoreService::productsStream(abc));
        // The stream's first value must already be the full list, since the names are read from it
        // without waiting for another.
        QTRY_COMPARE(products.values().size(), size_t(1));
        QStringList got;
        for (const Product& p : products.values().back()) got << p.name;
        QCOMPARE(got, names);
    }

    // The live list decodes only what each snapshot changed: after every kind
    // of change, and after a document it could not read, it still holds what
    // a new listener reads whole.
    void theLiveProductListFollowsEveryChange() {
        QVERIFY(fixture->signInAs("employee"));
        testing::StreamRecorder<ProductList> live(StoreService::productsStream());
        QTRY_COMPARE(live.values().size(), size_t(1));
        // Turns a list into one row per product, in list order, with id, name and first price, for
        // instance "p-alpha Alpha 42". Comparing rows thus catches a wrong order, a missed rename
        // and a missed price; a product without prices shows 0.
        const auto shown = [](const ProductList& products) {
            QStringList rows;
            for (const Product& p : products)
                rows << p.id + ' ' + p.name + ' ' +
                            QString::number(p.prices.isEmpty() ? 0 : p.prices.first().value.toDouble());
            return rows;
        };
        // The new name moves this product from the middle of the name order to its end, so the
        // live list has to re-sort and not just replace the entry in place.
        QVariantMap renamed = product("p-bravo", "Zulu", engine::DateTime::utc(2024, 3, 1)).json().toMap();
        QVariantMap repriced = product("p-alpha", "Alpha", engine::DateTime::utc(2024, 1, 1)).json().toMap();
        repriced["prices"] = QVariantList{Price{.value = 42, .quantity = 1}.json().toMap()};
        QVariantMap unreadable = product("p-broken", "Broken", engine::DateTime::now()).json().toMap();
        // The missing currency is what makes this document impossible to decode as a product.
        unreadable.remove("currency");
        using engine::db::WriteKind;
        // Opens a second listener that has to read the collection from scratch and takes its first
        // list as the truth for the live one. It goes away at the end of the call, so each
        // comparison starts with a new one.
        const auto sameAsANewListener = [&] {
            testing::StreamRecorder<ProductList> fresh(StoreService::productsStream());
            QTRY_COMPARE(fresh.values().size(), size_t(1));
            QCOMPARE(shown(live.values().back()), shown(fresh.values().back()));
        };
        // One batch renames, one changes a price, and the last removes one product and adds
        // another in a single commit.
        const QList<engine::db::Batch> changes{
            {{WriteKind::Set, "stores/s1/products/p-bravo", renamed}},
            {{WriteKind::Set, "stores/s1/products/p-alpha", repriced}},
            {{WriteKind::Delete, "stores/s1/products/p-charlie", {}},
             {WriteKind::Set, "stores/s1/products/p-delta",
              product("p-delta", "Delta", engine::DateTime::now()).json().toMap()}},
        };
        for (const engine::db::Batch& change : changes) {
            // Counted before the commit, because one commit must give exactly one new list. The
            // third batch holds two writes and still has to raise the count by 1, not 2.
            const size_t heard = live.values().size();
            fixture->commitOutside(change);
            QTRY_COMPARE(live.values().size(), heard + 1);
            sameAsANewListener();
        }
        // A document the list cannot read fails it until it is gone; the
        // changes that came with it are not lost.
        fixture->commitOutside({{WriteKind::Set, "stores/s1/products/p-broken", unreadable},
                                {WriteKind::Set, "stores/s1/products/p-delta",
                                 product("p-delta", "Echo", engine::DateTime::now()).json().toMap()}});
        QTRY_COMPARE(live.errors().size(), size_t(1));
        const size_t heard = live.values().size();
        // Removing the unreadable document brings one new list, which must also hold the rename to
        // Echo that arrived in the same commit as the bad document.
        fixture->commitOutside({{WriteKind::Delete, "stores/s1/products/p-broken", {}}});
        QTRY_COMPARE(live.values().size(), heard + 1);
        sameAsANewListener();
        // The end state written out: Charlie was deleted, Delta is now Echo, Bravo is now Zulu and
        // Alpha has its price of 42. Without this line, two listeners sharing the same mistake
        // would still agree.
        QCOMPARE(shown(live.values().back()).join(','), "p-alpha Alpha 42,p-delta Echo 0,p-bravo Zulu 0");
    }

    void aCarrierGetsClientsButNoProducts() {
        QVERIFY(fixture->signInAs("carrier"));
        testing::StreamRecorder<ProductList> products(StoreService::productsStream());
        testing::StreamRecorder<ClientList> clients(StoreService::clientsChankStream(
            {.limit = 10, .cursorOf = {}, .last = {}, .orderBy = "firstName", .descending = false}));
        // Both streams are already open, so the arrival of the clients marks the point at which
        // the product stream has had its chance to answer.
        QTRY_COMPARE(clients.values().size(), size_t(1));
        QVERIFY(!clients.values().back().isEmpty());
        // For a carrier the product list stays silent: it gives neither an empty list nor an
        // error.
        QCOMPARE(products.values().size(), size_t(0));
        QVERIFY(products.errors().empty());
    }

    void clientPagesShowEveryClientOnce_data() {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<bool>("descending");
        QTest::newRow("first name") << "firstName" << false;
        QTest::newRow("first name, descending") << "firstName" << true;
        QTest::newRow("newest first") << "createdAt" << true;
    }
    void clientPagesShowEveryClientOnce() {
        QFETCH(QString, orderBy);
        QFETCH(bool, descending);
        // Three clients share a first name and a creation date, so pages of two break among them.
        const engine::DateTime day = engine::DateTime::utc(2024, 5, 1);
        const QList<Client> more{client("c-a1", "Amine", day), client("c-a2", "Amine", day),
                                 client("c-a3", "Amine", day),
                                 client("c-zo", "Zohra", engine::DateTime::utc(2024, 6, 1))};
        for (const Client& c : more) seed("stores/s1/clients/" + c.id, c.json().toMap());
        QVERIFY(fixture->signInAs("carrier"));
        // Reads one page: it opens the stream, takes its first list and closes it again. Without a
        // last client the page starts at the top, and a limit of 0 gives the whole list.
        const auto chunk = [&](int limit, std::optional<Client> last) {
            // The cursor value is read from the client's JSON under the sort field's own name, so
            // the same query works for the first name and for the creation date. The whole last
            // client goes along too, since that value alone cannot tell the three Amines apart.
            const FBQuery query{.limit = limit,
                                .cursorOf = [orderBy](const Client& c) { return c.json().value(orderBy); },
                                .last = std::move(last),
                                .orderBy = orderBy,
                                .descending = descending};
            testing::StreamRecorder<ClientList> clients(StoreService::clientsChankStream(query));
            // A page that never arrives comes back as an empty list, which the callers' checks
            // then report as a failure.
            return QTest::qWaitFor([&] { return !clients.values().empty(); }) ? clients.values().front()
                                                                              : ClientList{};
        };

        // Each page starts at the last client of the one before.
        QStringList seen;
        std::optional<Client> last;
        // With five clients and an overlap of one, pages of two take five rounds: the first shows
        // two clients, the next three add one each, and the fifth holds only the repeated client.
        // The bound of 10 ends the loop if a page keeps repeating itself.
        for (int page = 0; page < 10; ++page) {
            const ClientList clients = chunk(2, last);
            QVERIFY(!clients.isEmpty());
            if (last) QCOMPARE(clients.front().id, last->id);
            // From the second page on, the first entry is the client that closed the page before,
            // so it is skipped to avoid counting it twice.
            for (const Client& c : clients.mid(last ? 1 : 0)) seen << c.id;
            // A page that is not full is the last one.
            if (clients.size() < 2) break;
            last = clients.back();
        }
        QStringList whole;
        for (const Client& c : chunk(0, std::nullopt)) whole << c.id;
        // The four clients added here and the one from init.
        QCOMPARE(whole.size(), 5);
        // Comparing the sequences, not just the sizes, shows that no client was skipped, repeated
        // or moved where a page broke between equal sort values.
        QCOMPARE(seen, whole);
        for (const Client& c : more)
            fixture->commitOutside({{engine::db::WriteKind::Delete, "stores/s1/clients/" + c.id, {}}});
    }

    void aClientPageFollowsNewClientsLive() {
        QVERIFY(fixture->signInAs("employee"));
        testing::StreamRecorder<ClientList> clients(StoreService::clientsChankStream(
            {.limit = 10, .cursorOf = {}, .last = {}, .orderBy = "firstName", .descending = false}));
        QTRY_COMPARE(clients.values().size(), size_t(1));
        const Client added = client(StoreService::newClientId(), "Lina", engine::DateTime::now());
        testing::awaitTask(StoreService::updateClient(added, true));
        // The stream opened before the save must deliver the new client by itself; nothing is read
        // again.
        QTRY_COMPARE(clients.values().size(), size_t(2));
        QVERIFY(clients.values().back().contains(added));
        QVERIFY(testing::awaitTask(StoreService::deleteClient(added)) ==
                false);  // an employee may not delete
        // The recorder stays open across the change of account, so the list begun as an employee
        // must still report the manager's deletion.
        QVERIFY(fixture->signInAs("manager"));
        QVERIFY(testing::awaitTask(StoreService::deleteClient(added)));
        QTRY_VERIFY(!clients.values().back().contains(added));
    }

    void savingAProductKeepsItsRequestedQuantity() {
        QVariantMap stored =
            product("p-counted", "Poudre ABC", engine::DateTime::utc(2024, 1, 1)).json().toMap();
        // The counter is put into the stored map by hand, since the product made by the helper has
        // an ordered quantity of 0.
        stored["db_quantity"] = 7.0;
        seed("stores/s1/products/p-counted", stored);
        QVERIFY(fixture->signInAs("manager"));
        // The editor's copy was loaded before requests raised the counter.
        const Product edited = product("p-counted", "Poudre ABC 6 kg", engine::DateTime::utc(2024, 1, 1));
        // Confirms that the editor's copy is out of date: it says 0 while the stored document says
        // 7. Otherwise the last check would prove nothing.
        QCOMPARE(edited.orderedQuantity, Number(0));

        testing::awaitTask(StoreService::updateProduct(edited, edited.purchasePrices));
        const QVariantMap saved = *fixture->storedDocument("stores/s1/products/p-counted");
        QCOMPARE(saved.value("name").toString(), QString("Poudre ABC 6 kg"));
        // The new name arrived but the 0 from the editor's copy did not overwrite the 7.
        QCOMPARE(saved.value("db_quantity"), QVariant(7.0));
    }

    void refusalsChangeNothing_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("failure");
        // Both copies carry the name "Renamed" while the stored documents say Alpha and Kamel, so
        // a save that slipped through would show in the checks at the end of the test.
        const Product kept = product("p-alpha", "Renamed", engine::DateTime::utc(2024, 1, 1));
        const Client keptClient = client("c-kept", "Renamed", engine::DateTime::utc(2024, 1, 1));
        // Wraps a function that makes a task. Nothing starts while the rows are built; the call
        // runs in the test body, once the row's account is signed in.
        const auto fails = [](auto makeTask) {
            return Operation([makeTask] { return testing::failureOf(makeTask()); });
        };
        // Deletes report a refusal by answering false and showing a banner, not by failing, so
        // their text comes from deleteOutcome. Only the test object is captured, because the
        // fixture does not exist yet when the rows are made.
        const auto deletes = [this](auto makeTask) {
            return Operation([this, makeTask] { return deleteOutcome(makeTask); });
        };
        QTest::newRow("employee saves a product")
            << "employee" << fails([kept] { return StoreService::updateProduct(kept, kept.purchasePrices); })
            << "no permission";
        // A manager may save products, as another test here shows, so the refusal comes from the
        // empty id and not from the role.
        QTest::newRow("product without id") << "manager" << fails([kept] {
            return StoreService::updateProduct(product("", "X", engine::DateTime::now()), {});
        }) << "no a valid prouct";
        QTest::newRow("carrier saves a client")
            << "carrier" << fails([keptClient] { return StoreService::updateClient(keptClient); })
            << "no permission";
        // An employee may save clients, so here too the empty id is the reason.
        QTest::newRow("client without id") << "employee" << fails([] {
            return StoreService::updateClient(client("", "X", engine::DateTime::now()));
        }) << "not valid client";
        // The current store is looked up inside the function, because there is none until the
        // manager has signed in.
        QTest::newRow("manager adds the samples") << "manager" << fails([] {
            return StoreService::newStoreProducts(*StoreService::store().value().value());
        }) << "no permission";
        QTest::newRow("manager deletes a product")
            << "manager" << deletes([kept] { return StoreService::deleteProduct(kept); }) << "no permission";
        QTest::newRow("employee deletes a client")
            << "employee" << deletes([keptClient] { return StoreService::deleteClient(keptClient); })
            << "no permission";
        QTest::newRow("product without a store")
            << "loner" << fails([kept] { return StoreService::updateProduct(kept, kept.purchasePrices); })
            << "no store found";
        QTest::newRow("client read without a store")
            << "loner" << fails([] { return StoreService::getClient("c-kept"); }) << "no store found";
        QTest::newRow("existence check without a store")
            << "loner" << fails([] { return StoreService::isProductExist("p-alpha"); }) << "no store found";
        QTest::newRow("client deleted without a store")
            << "loner" << deletes([keptClient] { return StoreService::deleteClient(keptClient); })
            << "no store found";
    }
    void refusalsChangeNothing() {
        QFETCH(QString, account);
        QFETCH(Operation, operation);
        QFETCH(QString, failure);
        // This account belongs to no store, so it signs in by name and not by role. The wait has
        // two parts: the store value must have arrived, and it must be empty; before that, "not
        // known yet" could be taken for "no store".
        if (account == "loner") {
            QVERIFY(fixture->signIn(account));
            QTRY_VERIFY(StoreService::store().value() && !*StoreService::store().value());
        } else {
            QVERIFY(fixture->signInAs(account));
        }
        QCOMPARE(operation(), failure);
        // Both documents are checked after each row, whichever one the operation aimed at.
        QCOMPARE(fixture->storedDocument("stores/s1/products/p-alpha")->value("name"), QVariant("Alpha"));
        QCOMPARE(fixture->storedDocument("stores/s1/clients/c-kept")->value("firstName"), QVariant("Kamel"));
    }

    // The rows repeat four role refusals from the test above, this time sent straight to the
    // database, to show that the back end enforces the same rights when StoreService is not asked.
    void theBackEndRefusesWritesThatSkipOurChecks_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("remove");
        QTest::newRow("employee saves a product") << "employee"
                                                  << "stores/s1/products/p-alpha" << false;
        QTest::newRow("carrier saves a client") << "carrier"
                                                << "stores/s1/clients/c-kept" << false;
        QTest::newRow("manager deletes a product") << "manager"
                                                   << "stores/s1/products/p-alpha" << true;
        QTest::newRow("employee deletes a client") << "employee"
                                                   << "stores/s1/clients/c-kept" << true;
    }
    void theBackEndRefusesWritesThatSkipOurChecks() {
        QFETCH(QString, role);
        QFETCH(QString, path);
        QFETCH(bool, remove);
        QVERIFY(fixture->signInAs(role));
        const QVariantMap before = *fixture->storedDocument(path);
        const DocumentReference document = StoreService::db().doc(path);
        // The text tells who refused: "permission-denied" comes from the back end, while
        // StoreService's own checks say "no permission".
        QCOMPARE(
            testing::failureOf(remove ? document.remove()
                                      : document.set({{"name", "X"}}, DocumentReference::SetMode::Merge)),
            QString("permission-denied"));
        QCOMPARE(*fixture->storedDocument(path), before);
    }

    // Existing and readable are separate results. A document without an id field is there, so the
    // check finds it, but it gives no model, and the plain read returns nothing for it.
    void existenceChecksReadTheServer_data() {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("readable");
        QTest::newRow("product") << "products"
                                 << "p-alpha" << true << true;
        QTest::newRow("missing product") << "products"
                                         << "p-none" << false << false;
        QTest::newRow("product document without id") << "products"
                                                     << "p-noid" << true << false;
        QTest::newRow("client") << "clients"
                                << "c-kept" << true << true;
        QTest::newRow("missing client") << "clients"
                                        << "c-none" << false << false;
        QTest::newRow("client document without id") << "clients"
                                                    << "c-noid" << true << false;
    }
    void existenceChecksReadTheServer() {
        QFETCH(QString, collection);
        QFETCH(QString, id);
        QFETCH(bool, exists);
        QFETCH(bool, readable);
        seed("stores/s1/products/p-noid", {{"name", "no id"}});
        seed("stores/s1/clients/c-noid", {{"firstName", "no id"}});
        QVERIFY(fixture->signInAs("employee"));
        if (collection == "products") {
            const auto [found, model] = testing::awaitTask(StoreService::isProductExist(id));
            QCOMPARE(found, exists);
            QCOMPARE(model.has_value(), readable);
            QCOMPARE(testing::awaitTask(StoreService::getProductById(id)).has_value(), readable);
        } else {
            const auto [found, model] = testing::awaitTask(StoreService::isClientExist(id));
            QCOMPARE(found, exists);
            QCOMPARE(model.has_value(), readable);
            QCOMPARE(testing::awaitTask(StoreService::getClient(id)).has_value(), readable);
        }
        fixture->commitOutside({{engine::db::WriteKind::Delete, "stores/s1/products/p-noid", {}},
                                {engine::db::WriteKind::Delete, "stores/s1/clients/c-noid", {}}});
    }

    void aProductReadWaitsForTheCurrentStore() {
        QVERIFY(fixture->signInAs("employee"));
        // Leaves the user signed in but without a current store, which is the state the read has
        // to wait out.
        StoreService::changeLocalStoreID("");
        // Without this wait the read could still be answered from the old store, and the test
        // would pass without any waiting being done.
        QTRY_VERIFY(StoreService::store().value() && !*StoreService::store().value());
        // Started but not awaited: the store is chosen only on the next line. A client read
        // without a store fails at once, whereas this one must hold on until the store is there.
        auto reading = StoreService::getProductById("p-bravo");
        StoreService::changeLocalStoreID("s1");
        const std::optional<Product> found = testing::awaitTask(std::move(reading));
        QVERIFY(found);
        QCOMPARE(found->name, QString("Bravo"));
    }

    void deletingAProductDeletesItsPhotos() {
        QVERIFY(fixture->signInAs("owner"));
        const QStringList photos{uploaded("stores/s1/products/p-shot/1.png"),
                                 uploaded("stores/s1/products/p-shot/2.png"),
                                 uploaded("stores/s1/products/p-shot/3.png")};
        Product shot = product("p-shot", "Extincteur CO2", engine::DateTime::utc(2024, 1, 1));
        shot.photos = photos;
        seed("stores/s1/products/p-shot", shot.json().toMap());
        // One of the files is already gone: its deletion fails, the rest goes on.
        testing::awaitTask(FileStorage::instance().ref("stores/s1/products/p-shot/3.png").deleteFile());

        // Clears what earlier steps may have shown, so that the count at the end covers this
        // delete alone.
        fixture->ui.banners.clear();
        // The delete answers true although one of the three photos cannot be deleted; the answer
        // is about the product's document.
        QVERIFY(testing::awaitTask(StoreService::deleteProduct(shot)));
        QVERIFY(!fixture->storedDocument("stores/s1/products/p-shot"));
        // The photos may go after the delete has answered, so their absence is waited for and not
        // checked once.
        QTRY_VERIFY(!fileExists("stores/s1/products/p-shot/1.png") &&
                    !fileExists("stores/s1/products/p-shot/2.png"));
        // One error banner for the one missing file; the two photos that were deleted add none.
        QTRY_COMPARE(fixture->ui.banners.size(), 1);
        QCOMPARE(fixture->ui.banners[0].first, ServiceUi::BannerKind::error);
    }

    void deletingAClientDeletesItsPhoto() {
        QVERIFY(fixture->signInAs("manager"));
        Client pictured = client("c-pic", "Yacine", engine::DateTime::utc(2024, 1, 1));
        pictured.avatar = uploaded("stores/s1/clients/c-pic/avatar.png");
        seed("stores/s1/clients/c-pic", pictured.json().toMap());
        QVERIFY(testing::awaitTask(StoreService::deleteClient(pictured)));
        QVERIFY(!fixture->storedDocument("stores/s1/clients/c-pic"));
        QTRY_VERIFY(!fileExists("stores/s1/clients/c-pic/avatar.png"));
    }

    // A delete the back end refuses (the role was lowered elsewhere, unknown
    // here yet) keeps the client and its photo.
    void aRefusedDeleteKeepsThePhoto() {
        QVERIFY(fixture->signInAs("manager"));
        Client kept = client("c-kept", "Lina", engine::DateTime::utc(2024, 1, 1));
        kept.avatar = uploaded("stores/s1/clients/c-kept/avatar.png");
        seed("stores/s1/clients/c-kept", kept.json().toMap());
        Client gone = client("c-gone", "Omar", engine::DateTime::utc(2024, 1, 1));
        gone.avatar = uploaded("stores/s1/clients/c-gone/avatar.png");
        seed("stores/s1/clients/c-gone", gone.json().toMap());
        const QString uid = fixture->uids["manager"];
        // A role is recorded twice, in the store's list of employees and in the user's list of
        // stores. Both go in one batch so the two never disagree, and as merges so the other
        // fields of the documents stay.
        const auto setRole = [&](const QString& role) {
            fixture->commitOutside(
                {{engine::db::WriteKind::Merge, "stores/s1", {{"employees", QVariantMap{{uid, role}}}}},
                 {engine::db::WriteKind::Merge, "users/" + uid, {{"stores", QVariantMap{{"s1", role}}}}}});
        };
        setRole("employee");
        // Called straight after the role change, without letting the app hear of it: its own check
        // still sees a manager, and the refusal has to come from the back end.
        QVERIFY(!testing::awaitTask(StoreService::deleteClient(kept)));
        setRole("manager");
        QVERIFY(fixture->storedDocument("stores/s1/clients/c-kept"));
        // The next delete needs the manager's right in the app's own view as well. The lambda is
        // called again on each try, and it checks that a store value has arrived and is not empty
        // before asking for the permission.
        QTRY_VERIFY([] {
            const auto current = StoreService::store().value();
            return current && *current && (*current)->permission(Role::manager);
        }());
        // A later delete's photo going shows the refused one had its turn.
        QVERIFY(testing::awaitTask(StoreService::deleteClient(gone)));
        QTRY_VERIFY(!fileExists("stores/s1/clients/c-gone/avatar.png"));
        QVERIFY(fileExists("stores/s1/clients/c-kept/avatar.png"));
    }

    void aNewStoreGetsTheSamplesWithPhotosOfItsOwn_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("photosStored");
        QTest::addColumn<bool>("written");
        const QString sampleId = Store::defaultProduct().front().id;
        // First, while the deployment has no sample photos yet.
        QTest::newRow("sample photos not available") << QStringList{} << false << true;
        // Together with the next row this marks the limit: a store with two products still gets
        // the samples, one with three is left as it is.
        QTest::newRow("two products, one a changed sample") << QStringList{sampleId, "p-own"} << true << true;
        QTest::newRow("three products") << QStringList{"p-1", "p-2", "p-3"} << true << false;
    }
    void aNewStoreGetsTheSamplesWithPhotosOfItsOwn() {
        QFETCH(QStringList, existing);
        QFETCH(bool, photosStored);
        QFETCH(bool, written);
        static int made = 0;
        // The counter outlives the rows, so each row works in a store of its own: n1, n2, n3.
        const QString storeId = QStringLiteral("n%1").arg(++made);
        const QString owner = fixture->uids["owner"];
        fixture->backend->seedStore(storeId, {{owner, "owner"}},
                                    testing::StoreServiceFixture::storeFields(storeId, "Nouveau"));
        for (const QString& id : existing)
            seed("stores/" + storeId + "/products/" + id,
                 product(id, "kept " + id, engine::DateTime::utc(2024, 1, 1), storeId).json().toMap());
        // The sample photos, where the deployment keeps them.
        const QString sampleStore =
            SamplePhotos::storedPath(Store::defaultProduct().front().photos.front())->section('/', 1, 1);
        // The owner is made a member of the store that holds the sample photos as well, because
        // the uploads below go into its folder as that user.
        fixture->backend->seedStore(sampleStore, {{owner, "owner"}},
                                    testing::StoreServiceFixture::storeFields(sampleStore, "Samples"));
        QVERIFY(fixture->signInAs("owner", storeId));
        if (photosStored)
            for (const Product& sample : Store::defaultProduct())
                uploaded(*SamplePhotos::storedPath(sample.photos.front()));

        // Taken just before the call, to show that the copies get a new creation date and do not
        // keep the samples' own.
        const engine::DateTime before = engine::DateTime::now();
        testing::awaitTask(StoreService::newStoreProducts(*StoreService::store().value().value()));
        // The samples keep their fixed ids, so one already there is written over.
        QStringList expected = existing;
        // In the row with a changed sample, that id is in the list already and is not added again,
        // so the expected count is the number of samples plus one, for "p-own".
        if (written)
            for (const Product& sample : Store::defaultProduct())
                if (!expected.contains(sample.id)) expected << sample.id;
        QCOMPARE(testing::awaitTask(StoreService::db().collection("stores/" + storeId + "/products").count()),
                 qint64(expected.size()));

        for (const Product& sample : Store::defaultProduct()) {
            const auto document = fixture->storedDocument("stores/" + storeId + "/products/" + sample.id);
            // When the samples are held back, a sample's document may exist only if the row had
            // put it there.
            QCOMPARE(document.has_value(), written || existing.contains(sample.id));
            if (!written) continue;
            const Product copy = Product::fromJson(*document);
            // For the changed sample this also shows that its seeded name, "kept" and the id, was
            // replaced.
            QCOMPARE(copy.name, sample.name);
            QCOMPARE(copy.storeId, storeId);
            QVERIFY(copy.createdAt.microsecondsSinceEpoch() >= before.microsecondsSinceEpoch());
            // A photo that could not be copied is left out, never shared with another store.
            QCOMPARE(copy.photos.size(), photosStored ? 1 : 0);
            if (!photosStored) continue;
            const QString path = FileStorage::instance().plugin().pathOfUrl(copy.photos.front());
            // The copy's photo lies in the new store's own folder and not at the sample's path;
            // the deletion that follows depends on this, since it removes the file the copy points
            // to.
            QCOMPARE(path, "stores/" + storeId + "/products/" + sample.id + "/sample.png");
            // Deleting this store's sample leaves the photos of every other store alone.
            QVERIFY(testing::awaitTask(StoreService::deleteProduct(copy)));
            QTRY_VERIFY(!fileExists(path));
            QVERIFY(fileExists(*SamplePhotos::storedPath(sample.photos.front())));
        }
    }
};

// The tests need an event loop for their tasks and streams but no windows, so a main function
// without a GUI application is enough.
QTEST_GUILESS_MAIN(StoreServiceCatalogTest)
#include "tst_store_service_catalog.moc"
