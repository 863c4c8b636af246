/*
 * Runs the request side of StoreService against a temporary back end: live lists, reads, saves,
 * finishing, status moves and deletions, with the rights they need. Most tests put requests
 * straight into the database, read one back as a page would hold it, pass the old and new state to
 * updateReq, and then check the stored documents instead of the app's own view. Two kinds of
 * figures on the product are kept apart throughout: db_quantity counts what is ordered and follows
 * edits, while the purchase lots, stockValue and quantity change when a request is finished. Live
 * lists are recorded from before a change, and their first value is awaited so that the next one
 * can be told from it.
 */
#include <QtTest>
#include <memory>

#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/local_settings.h"
#include "engine/values/timestamp.h"
#include "extensions/my_date_time.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/database/collection_reference.h"
#include "services/database/database_field.h"
#include "services/database/document_reference.h"
#include "services/database/write_batch.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"

namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::WriteKind;
using Requests = QList<ProductRequest>;

const QString kStore = QStringLiteral("s1");
const QString kProductPath = QStringLiteral("stores/s1/products/p1");
// init signs up one account for each of these and makes it a member of the store with the role of
// the same name.
const QStringList kRoles = {"owner", "manager", "employee", "carrier"};
// The seeded product's db_quantity. Expectations are written as this number plus or minus the
// change, so 3 to 5 gives 12.
constexpr qlonglong kOrderedBefore = 10;

QString requestPath(const QString& id) {
    return QStringLiteral("stores/s1/requests/") + id;
}

// Shared by sign-up and sign-in, so the two agree on the address of a role. It also serves "van",
// which is an account name and not a role.
QString emailOf(const QString& role) {
    return role + QStringLiteral("@feustop.dz");
}

// Takes fractions and negative numbers: -3 is three hours ago. An hour is 3600e6 microseconds. The
// clock is read on each call, so two calls with the same argument can give different instants; a
// test that needs equal dates must keep one result and use it twice.
engine::DateTime hoursFromNow(double hours) {
    return engine::DateTime::now().add(std::chrono::microseconds(qint64(hours * 3600e6)));
}

// Purchase lots of 10 at 2000 and 5 at 2100; one sale tier.
Product extinguisher() {
    // In all 15 units worth 10 × 2000 + 5 × 2100 = 30,500. The stock expectations below start from
    // these lots.
    return Product{
        .id = "p1",
        .name = "ABC 6 kg",
        .storeId = kStore,
        .currency = "DZD",
        .prices = {Price{.value = 3000, .quantity = 1}},
        .purchasePrices = {Price{.value = 2000, .quantity = 10}, Price{.value = 2100, .quantity = 5}}};
}

// Capacity 6, so that a client's setter would say 6 where the requests say otherwise.
Client nadia() {
    return Client{.id = "c1",
                  .storeID = kStore,
                  .firstName = "Nadia",
                  .lastName = "Kaci",
                  .phoneNumber = "+213770123456",
                  .fireExtinguisherCapacity = 6};
}

QStringList idsOf(const Requests& requests) {
    QStringList ids;
    for (const ProductRequest& request : requests) ids << request.id;
    return ids;
}

// The text a refused call fails with, or "" when it succeeded.
QString failureOf(QCoro::Task<> task) {
    try {
        testing::awaitTask(std::move(task));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Gives the code of a database error, or nothing on success. Another kind of exception is not
// caught here and so is not mistaken for a database refusal.
std::optional<ErrorCode> databaseFailureOf(QCoro::Task<> task) {
    try {
        testing::awaitTask(std::move(task));
    } catch (const DatabaseError& error) {
        return error.code();
    }
    return std::nullopt;
}

// The first list a stream gives, or its first error.
QStringList firstList(const engine::Stream<Requests>& stream) {
    // The recorder lives for this call alone. Errors and a timeout come back as a one-item list,
    // so a failed comparison prints the reason next to the expected ids.
    testing::StreamRecorder<Requests> recorder(stream);
    if (!QTest::qWaitFor([&] { return !recorder.values().empty() || !recorder.errors().empty(); }))
        return {"no list in time"};
    if (!recorder.errors().empty()) return {"error: " + recorder.errors().front()};
    return idsOf(recorder.values().front());
}

}  // namespace

// The requests of one store on a whole temporary back end, used by members of
// each role signed in on this computer.
class StoreServiceRequestsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    testing::RecordingServiceUi ui_;
    // Account ids by role name, plus the second manager under "van". init fills them anew, since
    // each test has new accounts.
    QMap<QString, QString> uids_;
    // The role signInAs last signed in, which lets it skip a repeated sign-in. It has to be
    // cleared along with the back end, or the first signInAs of the next test would wait for a
    // user who never signed in.
    QString signedInRole_;

    // Reads the database file directly, past the app and the signed-in user's rights, so it works
    // for whichever role a test has signed in. A missing document and an empty one both give an
    // empty map.
    QVariantMap stored(const QString& path) {
        const auto found = backend::SqliteDocumentStore(backend_->documentsFile()).get(path);
        return found ? backend::ValueCodec::decodeDocument(found->data) : QVariantMap();
    }
    // Goes straight to the back end instead of through StoreService. Tests use it for the starting
    // state and for what another computer did meanwhile.
    void write(const engine::db::Batch& batch) { backend_->commitPastTheRules(batch); }

    // A stored request of the client and product above, by the owner.
    ProductRequest request(const QString& id, RequestStatus status, Number quantity = 3) {
        ProductRequest made;
        made.id = id;
        made.productId = "p1";
        made.storeId = kStore;
        made.clientId = "c1";
        made.autherId = uids_.value("owner");
        made.currency = "DZD";
        made.displayName = "Nadia Kaci";
        made.phoneNumber = "+213770123456";
        made.status = status;
        made.setQuantity(quantity);
        return made;
    }
    // All requests go into one batch and so appear together: a list being watched does not pass
    // through half of them.
    void store(QList<ProductRequest> requests) {
        engine::db::Batch batch;
        for (ProductRequest& made : requests)
            batch.append({WriteKind::Set, made.path(), made.json().toMap()});
        write(batch);
    }
    // As a request page holds it: read back, with its product attached.
    ProductRequest loaded(const QString& id) {
        return ProductRequest::fromJson(stored(requestPath(id)))
            .copyWith({.prod = std::make_shared<Product>(extinguisher())});
    }

    // As the request page marks a request done.
    static ProductRequest finished(const ProductRequest& previous) {
        // The date comes from this computer's clock; a save with the doneDate option has the back
        // end's stamp put in its place.
        return previous.copyWith({.doneDate = engine::DateTime::now(), .status = RequestStatus::done});
    }

    // Returns once the user, the current store and its id all agree, or false when they do not in
    // time. Signing in alone is not enough, because the profile and the store document arrive
    // later and StoreService checks rights against them.
    bool signInAs(const QString& role) {
        if (signedInRole_ != role) {
            backend_->device().signIn(emailOf(role));
            signedInRole_ = role;
        }
        return QTest::qWaitFor([&] {
            const auto user = AuthService::userStream().value().value_or(std::nullopt);
            const auto current = StoreService::store().value().value_or(std::nullopt);
            return user && user->uid == uids_.value(role) && current && current->id == kStore &&
                   StoreService::storeIDValue() == kStore;
        });
    }

private slots:
    // Every test starts on its own back end, settings and app services, from
    // the same product and client and no requests.
    void init() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(settingsDir_->isValid());
        // The settings are replaced before the services exist, so the store id is read from and
        // written to this test's own file.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_->filePath("settings.ini")));
        backend_ = std::make_unique<testing::TemporaryBackend>();
        // Needs the running back end for its address, so it comes after it.
        services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
        AppModelServices::install();
        signedInRole_.clear();
        QMap<QString, QString> members;
        for (const QString& role : kRoles) {
            uids_[role] = backend_->device().signUp(emailOf(role));
            members[uids_[role]] = role;
        }
        // A second manager, who works on another computer.
        uids_["van"] = backend_->device().signUp(emailOf("van"));
        members[uids_["van"]] = "manager";
        const Store feuStop{
            .id = kStore, .name = "Feu Stop", .currency = "DZD", .email = "", .type = "company"};
        backend_->seedStore(kStore, members, feuStop.json().toMap());
        // Chosen before anybody is waited for: signInAs at the end of init expects this id to be
        // the current one.
        StoreService::changeLocalStoreID(kStore);

        backend::SqliteDocumentStore documents(backend_->documentsFile());
        engine::db::Batch batch;
        QVariantMap product = extinguisher().json().toMap();
        // The counter is added to the product's JSON by hand, beside the fields the model writes.
        product.insert("db_quantity", kOrderedBefore);
        batch.append({WriteKind::Set, kProductPath, product});
        batch.append({WriteKind::Set, "stores/s1/clients/c1", nadia().json().toMap()});
        backend_->commitPastTheRules(batch);
        // Drops whatever the setup showed, so that a test can compare the whole list of banners.
        ui_.banners.clear();
        // A manager may both read products and save requests, so tests that are not about rights
        // can start at once.
        QVERIFY(signInAs("manager"));
    }

    void cleanup() {
        // Taken down in the reverse order of init: the services go before the back end they talk
        // to, and the settings folder goes last.
        services_.reset();
        backend_.reset();
        settingsDir_.reset();
    }

    // ---- Lists ----------------------------------------------------------

    void listsOneStatusOfOneClientNewestFirst_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("client");  // "" for every client
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pending of a client")
            << int(RequestStatus::pending) << "c1" << QStringList{"newer", "older"};
        QTest::newRow("pending of everyone")
            << int(RequestStatus::pending) << "" << QStringList{"other", "newer", "older"};
        // "late" was created six hours ago but accepted four hours ago; "early" was created one
        // hour ago but accepted five hours ago. Sorting by creation would give the opposite order,
        // so this row shows that the date belonging to the status decides.
        QTest::newRow("preparing, by acceptance")
            << int(RequestStatus::preparing) << "" << QStringList{"late", "early"};
    }
    // The same five requests are stored for each row, so a row also proves that the other status,
    // and the other client where one is named, are left out.
    void listsOneStatusOfOneClientNewestFirst() {
        QFETCH(int, status);
        QFETCH(QString, client);
        QFETCH(QStringList, expected);
        ProductRequest older = request("older", RequestStatus::pending);
        older.createdAt = hoursFromNow(-3);
        ProductRequest newer = request("newer", RequestStatus::pending);
        newer.createdAt = hoursFromNow(-2);
        ProductRequest other = request("other", RequestStatus::pending);
        other.clientId = "c2";
        other.createdAt = hoursFromNow(-1);
        // Created in the other order than accepted.
        ProductRequest early = request("early", RequestStatus::preparing);
        early.createdAt = hoursFromNow(-1);
        early.acceptDate = hoursFromNow(-5);
        ProductRequest late = request("late", RequestStatus::preparing);
        late.createdAt = hoursFromNow(-6);
        late.acceptDate = hoursFromNow(-4);
        store({older, newer, other, early, late});

        // An absent client id means no filter, while an empty text would be an id like any other.
        const auto clientId = client.isEmpty() ? std::nullopt : std::optional(client);
        QCOMPARE(firstList(StoreService::requestsChank(clientId, std::nullopt, 10, std::nullopt,
                                                       RequestStatus::Value(status))),
                 expected);
    }

    // The stage windows are 30, 14, 7 and 1 day ahead of now.
    void listsOneExpiryStage_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QStringList>("expected");
        // The windows trace like this: 40 days lies beyond 30, 20 between 14 and 30, 10 between 7
        // and 14; 3 days, 2 days and 25 hours lie between 1 and 7 days; 23 hours is less than a
        // day and counts as expired along with what is past. Within a stage, the latest expiry
        // comes first.
        QTest::newRow("stable") << int(ExpirationStatus::stable) << QStringList{"in 40 days"};
        QTest::newRow("upcoming") << int(ExpirationStatus::upcoming) << QStringList{"in 20 days"};
        QTest::newRow("warning") << int(ExpirationStatus::warning) << QStringList{"in 10 days"};
        // Two days ahead is critical here, where the stage rule would say expired.
        QTest::newRow("critical") << int(ExpirationStatus::critical)
                                  << QStringList{"in 3 days", "in 2 days", "in 25 hours"};
        QTest::newRow("expired") << int(ExpirationStatus::expired)
                                 << QStringList{"in 23 hours", "a year ago"};
    }
    void listsOneExpiryStage() {
        QFETCH(int, stage);
        QFETCH(QStringList, expected);
        const QList<QPair<QString, double>> expiries = {{"in 40 days", 40 * 24}, {"in 20 days", 20 * 24},
                                                        {"in 10 days", 10 * 24}, {"in 3 days", 3 * 24},
                                                        {"in 2 days", 2 * 24},   {"in 25 hours", 25},
                                                        {"in 23 hours", 23},     {"a year ago", -365 * 24}};
        QList<ProductRequest> requests;
        for (const auto& [name, hours] : expiries) {
            ProductRequest made = request(name, RequestStatus::done);
            made.expirationDate = hoursFromNow(hours);
            made.doneDate = hoursFromNow(-1);
            requests << made;
        }
        // Another status never shows, whatever its expiry.
        ProductRequest refused = request("refused", RequestStatus::refused);
        // Ten days ahead would fall into the warning stage, so it would show up in that row if the
        // status were not part of the query.
        refused.expirationDate = hoursFromNow(10 * 24);
        store(requests << refused);

        QCOMPARE(firstList(StoreService::requestsChank(std::nullopt, ExpirationStatus::Value(stage), 10,
                                                       std::nullopt, RequestStatus::done)),
                 expected);
    }

    // A page starts with the last request of the page before it, not after it, so the caller has
    // to drop the repeated first entry. With pages of two, [a, b] is followed by [b, c], and
    // joining them without the repeat gives a, b, c.
    void pagesStartAtTheLastRequest() {
        // "b" and "c" were accepted at the same instant, across the page border.
        const engine::DateTime shared = hoursFromNow(-2);
        ProductRequest a = request("a", RequestStatus::preparing);
        a.acceptDate = hoursFromNow(-1);
        ProductRequest b = request("b", RequestStatus::preparing);
        b.acceptDate = shared;
        ProductRequest c = request("c", RequestStatus::preparing);
        c.acceptDate = shared;
        ProductRequest d = request("d", RequestStatus::preparing);
        d.acceptDate = hoursFromNow(-3);
        store({a, b, c, d});
        const auto page = [](std::optional<ProductRequest> last) {
            return firstList(
                StoreService::requestsChank(std::nullopt, std::nullopt, 2, last, RequestStatus::preparing));
        };

        const QStringList first = page(std::nullopt);
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.first(), "a");
        // The order of two equal dates is not laid down, so the test continues from whichever of
        // the two ended the first page and expects the other one next.
        const QStringList second = page(first.last() == "b" ? b : c);
        QCOMPARE(second.first(), first.last());
        QCOMPARE(first + second.mid(1), (QStringList{"a", first.last(), first.last() == "b" ? "c" : "b"}));
        // A last request without an acceptance date gives no start point.
        QCOMPARE(page(request("new", RequestStatus::preparing)), first);
    }

    void listsFollowTheDatabase() {
        store({request("r1", RequestStatus::pending)});
        testing::StreamRecorder<Requests> list(StoreService::requestsChank(
            std::nullopt, std::nullopt, 10, std::nullopt, RequestStatus::pending));
        // The first list has to arrive before the second request is written; otherwise both could
        // come in one value and nothing would show that the list is live.
        QTRY_COMPARE(list.values().size(), size_t(1));
        ProductRequest later = request("r2", RequestStatus::pending);
        // An hour ahead, so that the newest-first order puts it above "r1".
        later.createdAt = hoursFromNow(1);
        store({later});
        QTRY_COMPARE(idsOf(list.values().back()), (QStringList{"r2", "r1"}));
        QVERIFY(list.errors().empty());
    }

    // ---- Reads ----------------------------------------------------------

    void requestStreamSkipsEmptyDocuments() {
        store({request("r1", RequestStatus::pending)});
        testing::StreamRecorder<ProductRequest> watched(StoreService::getRequestStream("r1"));
        QTRY_COMPARE(watched.values().size(), size_t(1));

        // Emptied, then deleted: neither is a request.
        write({{WriteKind::Set, requestPath("r1"), {}}});
        write({{WriteKind::Delete, requestPath("r1"), {}}});
        store({request("r1", RequestStatus::refused)});
        QTRY_COMPARE(watched.values().size(), size_t(2));
        QCOMPARE(watched.values().back().status, RequestStatus::refused);
        QVERIFY(watched.errors().empty());
    }

    // Without a current store the live request gives nothing, while the
    // document changes under a listener of its own.
    void requestStreamNeedsACurrentStore() {
        store({request("r1", RequestStatus::pending)});
        StoreService::changeLocalStoreID("");
        // The id has to be gone before the stream is opened, or it would still start with the old
        // store.
        QTRY_VERIFY(!StoreService::storeIDValue());
        testing::StreamRecorder<ProductRequest> withoutStore(StoreService::getRequestStream("r1"));
        testing::StreamRecorder<engine::db::DocumentSnapshot> document(
            Database::instance().doc(requestPath("r1")).snapshots());
        // This listener is the yardstick: once it has seen the change, the silence of the other
        // stream means that it gives nothing, not that it is slow.
        QTRY_COMPARE(document.values().size(), size_t(1));

        write({{WriteKind::Update, requestPath("r1"), {{"status", "preparing"}}}});
        QTRY_COMPARE(document.values().size(), size_t(2));
        QVERIFY(withoutStore.values().empty());
        QVERIFY(withoutStore.errors().empty());
    }

    // What is attached never changes what was stored: the client's capacity
    // is 6, the requests say 3 and 4.
    void readsAttachProductClientAndStore_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("withProduct");
        QTest::newRow("manager") << "manager" << true;
        // A carrier may not read products: the request comes without it.
        QTest::newRow("carrier") << "carrier" << false;
    }
    void readsAttachProductClientAndStore() {
        QFETCH(QString, role);
        QFETCH(bool, withProduct);
        store({request("r1", RequestStatus::pending, 3), request("r2", RequestStatus::done, 4)});
        // The requests are stored first, past the rights, so that both roles read the same data.
        QVERIFY(signInAs(role));

        const auto one = testing::awaitTask(StoreService::getRequest("r1"));
        QVERIFY(one);
        // Ids that are not found are left out without an error. The order of the answer is not
        // promised, so the ids are compared as sets.
        const auto many = testing::awaitTask(StoreService::getRequestsWithIDs({"r2", "missing", "r1"}));
        const QStringList ids = idsOf(many);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()), (QSet<QString>{"r1", "r2"}));
        // Both ways of reading are held to the same expectations, so "r1" is checked twice.
        for (const ProductRequest& read : many + Requests{*one}) {
            QCOMPARE(read.quantity().toDouble(), read.id == "r1" ? 3.0 : 4.0);
            QCOMPARE(read.prod() != nullptr, withProduct);
            if (withProduct) QCOMPARE(read.prod()->id, "p1");
            QVERIFY(read.client());
            QCOMPARE(read.client()->fireExtinguisherCapacity.toDouble(), 6.0);
            QVERIFY(read.store());
            QCOMPARE(read.store()->id, kStore);
            // The stored price of 1 stays, where the attached product's sale tier would say 3000.
            QCOMPARE(read.price.value.toDouble(), 1.0);
        }
    }

    // A request that is missing, unreadable or without an id is no request; one
    // whose product and client are gone is read without them.
    void readsGiveNothingForWhatIsNotThere() {
        // "broken" has an id but lacks the other fields a request needs; "no-id" lacks the id as
        // well. Both are turned into "no request", so one bad document does not stop a page.
        write({{WriteKind::Set, requestPath("broken"), {{"id", "broken"}, {"status", "pending"}}},
               {WriteKind::Set, requestPath("no-id"), {{"status", "pending"}}}});
        // The product and the client are gone: the request is read without them.
        ProductRequest orphan = request("orphan", RequestStatus::pending);
        orphan.productId = "gone";
        orphan.clientId = "gone";
        store({orphan});

        QVERIFY(!testing::awaitTask(StoreService::getRequest("missing")));
        QVERIFY(!testing::awaitTask(StoreService::getRequest("broken")));
        QVERIFY(!testing::awaitTask(StoreService::getRequest("no-id")));
        const auto read = testing::awaitTask(StoreService::getRequest("orphan"));
        QVERIFY(read);
        QVERIFY(!read->prod());
        QVERIFY(!read->client());
        // The unreadable request is dropped on its own; the others in the same call are still
        // returned.
        QCOMPARE(idsOf(testing::awaitTask(StoreService::getRequestsWithIDs({"broken", "orphan"}))),
                 QStringList{"orphan"});
        // An empty list of ids is a valid question and is answered with an empty list.
        QVERIFY(testing::awaitTask(StoreService::getRequestsWithIDs({})).isEmpty());
        QVERIFY(testing::awaitTask(StoreService::getRequestsWithIDs({"missing"})).isEmpty());
    }

    // ---- Saves ----------------------------------------------------------

    void savesCountTheChangeOfQuantity_data() {
        QTest::addColumn<qlonglong>("before");
        QTest::addColumn<qlonglong>("after");
        QTest::addColumn<qlonglong>("ordered");
        // Changes are counted, not totals: from 10, an edit of 3 to 5 leaves 12 and one of 5 to 3
        // leaves 8.
        QTest::newRow("3 to 5") << 3LL << 5LL << kOrderedBefore + 2;
        QTest::newRow("5 to 3") << 5LL << 3LL << kOrderedBefore - 2;
        QTest::newRow("unchanged") << 4LL << 4LL << kOrderedBefore;
    }
    void savesCountTheChangeOfQuantity() {
        QFETCH(qlonglong, before);
        QFETCH(qlonglong, after);
        QFETCH(qlonglong, ordered);
        store({request("r1", RequestStatus::pending, before)});
        // Figures another computer left behind: only finishing takes stock.
        write({{WriteKind::Update, kProductPath, {{"stockValue", 1.0}, {"quantity", 1.0}}}});
        const ProductRequest previous = loaded("r1");
        ProductRequest edited = previous;
        edited.setQuantity(after);

        // The counter's change is the difference between these two states, so previous must be the
        // request as it was before the edit.
        testing::awaitTask(StoreService::updateReq(previous, edited));

        const QVariantMap product = stored(kProductPath);
        QCOMPARE(product.value("db_quantity"), QVariant(ordered));
        QCOMPARE(product.value("stockValue"), QVariant(1.0));
        QCOMPARE(product.value("quantity"), QVariant(1.0));
        QCOMPARE(stored(requestPath("r1")).value("quantity"), QVariant(after));
    }

    // The quantity goes with the request from one product's counter to the
    // other's; a deleted old product has no counter to keep.
    void aRequestMovedToAnotherProductMovesItsQuantity_data() {
        QTest::addColumn<qlonglong>("before");
        QTest::addColumn<qlonglong>("after");
        QTest::addColumn<bool>("oldProductDeleted");
        QTest::newRow("same quantity") << 2LL << 2LL << false;
        // The second product starts at 4 and gains the whole new quantity, 4 + 5 = 9; the first
        // loses the whole old quantity, 10 - 2 = 8. Counting the difference of 3 on either one
        // would be wrong.
        QTest::newRow("2 to 5") << 2LL << 5LL << false;
        QTest::newRow("the old product deleted") << 2LL << 5LL << true;
    }
    void aRequestMovedToAnotherProductMovesItsQuantity() {
        QFETCH(qlonglong, before);
        QFETCH(qlonglong, after);
        QFETCH(bool, oldProductDeleted);
        const QString otherPath = "stores/s1/products/p2";
        Product other = extinguisher();
        other.id = "p2";
        QVariantMap otherDocument = other.json().toMap();
        otherDocument.insert("db_quantity", 4LL);
        write({{WriteKind::Set, otherPath, otherDocument}});
        store({request("r1", RequestStatus::pending, before)});
        if (oldProductDeleted) write({{WriteKind::Delete, kProductPath, {}}});
        const ProductRequest previous = loaded("r1");
        // The product and its id are changed together, so the request does not name one product
        // while carrying another.
        ProductRequest moved =
            previous.copyWith({.prod = std::make_shared<Product>(other), .productId = "p2"});
        moved.setQuantity(after);

        QCOMPARE(failureOf(StoreService::updateReq(previous, moved)), "");

        QCOMPARE(stored(otherPath).value("db_quantity"), QVariant(4 + after));
        // A deleted product has to stay deleted: the save must neither fail on it nor bring it
        // back as a document holding a counter and nothing else.
        if (oldProductDeleted)
            QVERIFY(stored(kProductPath).isEmpty());
        else
            QCOMPARE(stored(kProductPath).value("db_quantity"), QVariant(kOrderedBefore - before));
        QCOMPARE(stored(requestPath("r1")).value("productId"), QVariant("p2"));
    }

    // Without a previous state, the whole quantity counts as new, so the counter goes from 10 to
    // 12. The same save marks the request named by renewId as renewed through doneExpiring.
    void newRequestIsStampedAndRenewsTheOldOne() {
        store({request("old", RequestStatus::done)});
        ProductRequest renewal = request("new", RequestStatus::pending, 2);
        renewal.setProd(std::make_shared<Product>(extinguisher()));
        // Set again after the product is attached, so the expected 2 does not depend on what
        // attaching does to the quantity.
        renewal.setQuantity(2);

        testing::awaitTask(
            StoreService::updateReq(std::nullopt, renewal, {.createdAtNow = true, .renewId = "old"}));

        QCOMPARE(stored(requestPath("old")).value("doneExpiring"), QVariant(true));
        const QVariantMap created = stored(requestPath("new"));
        QCOMPARE(created.value("quantity"), QVariant(qlonglong(2)));
        QCOMPARE(created.value("status"), QVariant("pending"));
        // The back end's clock, not this computer's.
        QVERIFY(created.value("createdAt").canConvert<engine::Timestamp>());
        // The stored stamp counts microseconds, the Qt clock milliseconds.
        const qint64 age =
            QDateTime::currentMSecsSinceEpoch() -
            created.value("createdAt").value<engine::Timestamp>().microsecondsSinceEpoch() / 1000;
        // Less than a minute old and not in the future; the exact moment cannot be known from
        // here.
        QVERIFY2(age >= 0 && age < 60'000, qPrintable(QString::number(age)));
        QCOMPARE(stored(kProductPath).value("db_quantity"), QVariant(kOrderedBefore + 2));
    }

    // The renewal mark, the counter and the request go together or not at all.
    void aFailedSaveWritesNothing() {
        store({request("old", RequestStatus::done)});
        ProductRequest orphan = request("new", RequestStatus::pending, 2);
        Product missing = extinguisher();
        missing.id = "gone";
        orphan.setProd(std::make_shared<Product>(missing));

        QCOMPARE(databaseFailureOf(
                     StoreService::updateReq(std::nullopt, orphan, {.createdAtNow = true, .renewId = "old"})),
                 ErrorCode::NotFound);
        // Still the value it was stored with, although marking it would have succeeded by itself.
        QCOMPARE(stored(requestPath("old")).value("doneExpiring"), QVariant(false));
        QVERIFY(stored(requestPath("new")).isEmpty());
    }

    // Two new requests for one product are saved at the same time. Each save has to add its own
    // quantity on the back end, 10 + 2 + 5 = 17; if each wrote a total worked out from the 10 it
    // had read, one would overwrite the other and leave 12 or 15.
    void twoComputersBothCount() {
        testing::Device& van = backend_->addDevice();
        van.signIn(emailOf("van"));
        ProductRequest here = request("here", RequestStatus::pending, 2);
        here.setProd(std::make_shared<Product>(extinguisher()));
        here.setQuantity(2);
        ProductRequest there = request("there", RequestStatus::pending, 5);
        there.setProd(std::make_shared<Product>(extinguisher()));
        there.setQuantity(5);

        // Both saves are under way before either is answered.
        QCoro::Task<> savingHere = StoreService::updateReq(std::nullopt, here, {.createdAtNow = true});
        // The second save has to start while the other device is installed, so that it goes out
        // under that user. The first device is put back before the tasks are awaited.
        van.install();
        QCoro::Task<> savingThere = StoreService::updateReq(std::nullopt, there, {.createdAtNow = true});
        backend_->device().install();
        testing::awaitTask(std::move(savingHere));
        testing::awaitTask(std::move(savingThere));

        QCOMPARE(stored(kProductPath).value("db_quantity"), QVariant(kOrderedBefore + 2 + 5));
        QCOMPARE(stored(requestPath("here")).value("quantity"), QVariant(qlonglong(2)));
        QCOMPARE(stored(requestPath("there")).value("quantity"), QVariant(qlonglong(5)));
    }

    // The reminders are the messaging service's: a save keeps those it recorded.
    void savesKeepTheRecordedReminders() {
        store({request("r1", RequestStatus::done, 3)});
        const ProductRequest previous = loaded("r1");
        const QVariantMap reminders{{"sms", QVariantMap{{"2026-12-10T08:00:00.000Z", "mobilis"}}},
                                    {"smsSent", qlonglong(1)},
                                    {"critical", true}};
        // Written after the page read the request, so neither previous nor edited knows about
        // these fields. A save that replaced the whole document with the page's copy would lose
        // them.
        write({{WriteKind::Merge, requestPath("r1"), reminders}});
        ProductRequest edited = previous;
        edited.discount = 100.0;

        testing::awaitTask(StoreService::updateReq(previous, edited));

        const QVariantMap saved = stored(requestPath("r1"));
        QCOMPARE(saved.value("discount"), QVariant(100.0));
        for (const QString& key : reminders.keys()) QCOMPARE(saved.value(key), reminders.value(key));
    }

    // ---- Finishing ------------------------------------------------------

    // The quantity comes off the first lot holding it (10 → 7), as stored.
    void finishingWritesTheReducedLotsWithTheFigures() {
        store({request("r1", RequestStatus::delivering, 3)});
        const ProductRequest previous = loaded("r1");
        const ProductRequest done = finished(previous);

        testing::awaitTask(StoreService::updateReq(previous, done, {.doneDate = true}));

        const QVariantMap product = stored(kProductPath);
        Product reduced = extinguisher();
        reduced.purchasePrices[0].quantity = 7;
        QCOMPARE(product.value("purchasePrices"), reduced.json().toMap().value("purchasePrices"));
        QCOMPARE(product.value("stockValue"), QVariant(7 * 2000.0 + 5 * 2100.0));
        QCOMPARE(product.value("quantity"), QVariant(12.0));
        // The request was counted when it was ordered, so finishing it with the same quantity
        // leaves the counter alone.
        QCOMPARE(product.value("db_quantity"), QVariant(kOrderedBefore));
        const QVariantMap request = stored(requestPath("r1"));
        QCOMPARE(request.value("status"), QVariant("done"));
        // A real timestamp in the database, not a date written as text.
        QVERIFY(request.value("doneDate").canConvert<engine::Timestamp>());
    }

    // A Done records the cost of the lot it takes the stock from, in the same
    // write as the take, though the request was priced with another lot or
    // the lots changed since it was priced.
    void finishingRecordsTheCostOfTheLotItTakes_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QList<Price>>("lotsNow");
        QTest::addColumn<double>("pricedAt");
        QTest::addColumn<double>("cost");
        const QList<Price> lots = extinguisher().purchasePrices;
        // Seven units do not fit in the lot of 5, so they come from the lot of 10 and cost 2000
        // each, 14,000 in all, although the request was priced at 2100.
        QTest::newRow("priced by the lot of 5, taken from the lot of 10") << 7.0 << lots << 2100.0 << 2000.0;
        // Twelve units are more than either lot holds, so both the price and the take fall back to
        // the first lot.
        QTest::newRow("no lot holds it: taken from the first") << 12.0 << lots << 2000.0 << 2000.0;
        // Three units no longer fit in the first lot, which holds 2, so the second supplies them
        // at 3000 each: 9,000 in all, not the 6,000 the page worked out.
        QTest::newRow("the lots changed since it was priced")
            << 3.0 << QList<Price>{Price{.value = 3200, .quantity = 2}, Price{.value = 3000, .quantity = 8}}
            << 2000.0 << 3000.0;
    }
    void finishingRecordsTheCostOfTheLotItTakes() {
        QFETCH(double, quantity);
        QFETCH(QList<Price>, lotsNow);
        QFETCH(double, pricedAt);
        QFETCH(double, cost);
        ProductRequest priced = request("r1", RequestStatus::delivering, quantity);
        priced.setProd(std::make_shared<Product>(extinguisher()));
        // Makes sure the starting point is as the row says. Without this, the test could pass with
        // a request that had been priced at the expected cost all along.
        QCOMPARE(priced.purchasePrice.value.toDouble(), pricedAt);
        store({priced});
        Product changed = extinguisher();
        changed.purchasePrices = lotsNow;
        // Changes the lots and leaves the product's other fields, the counter among them, as they
        // were seeded.
        write({{WriteKind::Update,
                kProductPath,
                {{"purchasePrices", changed.json().toMap().value("purchasePrices")}}}});
        // Carries the original lots, so a cost worked out from the page's product would differ
        // from the expected one in the last row.
        const ProductRequest previous = loaded("r1");

        testing::awaitTask(StoreService::updateReq(previous, finished(previous), {.doneDate = true}));

        const QVariantMap request = stored(requestPath("r1"));
        QCOMPARE(request.value("purchasePrice").toMap().value("value").toDouble(), cost);
        QCOMPARE(request.value("totalCost").toDouble(), cost * quantity);
    }

    // Another computer changed the request after this page read it: nothing
    // is written, so no lot loses the quantity twice.
    void finishingNeedsTheStatusThePageSaw_data() {
        QTest::addColumn<QString>("storedNow");
        QTest::newRow("refused meanwhile") << "refused";
        QTest::newRow("already done") << "done";
        // Here nothing changes behind the page's back: the stored status matches the one it saw,
        // and finishing must still be refused because the stock was already taken.
        QTest::newRow("seen done") << "";
    }
    void finishingNeedsTheStatusThePageSaw() {
        QFETCH(QString, storedNow);
        // Empty: the caller itself saw the request done, and finishes it again.
        store({request("r1", storedNow.isEmpty() ? RequestStatus::done : RequestStatus::delivering, 3)});
        // Read before the status is changed, which is what makes the page's copy outdated.
        const ProductRequest previous = loaded("r1");
        if (!storedNow.isEmpty()) write({{WriteKind::Update, requestPath("r1"), {{"status", storedNow}}}});
        const QVariantMap productBefore = stored(kProductPath);
        const QVariantMap requestBefore = stored(requestPath("r1"));
        QCOMPARE(failureOf(StoreService::updateReq(previous, finished(previous), {.doneDate = true})),
                 "This request has already moved on");
        // Whole documents are compared, so a change to the lots, the figures, the counter or the
        // request would show.
        QCOMPARE(stored(kProductPath), productBefore);
        QCOMPARE(stored(requestPath("r1")), requestBefore);
    }

    // A status move stamps its date with the back end's clock, whether or
    // not the caller set a date of its own: the live list of the new status
    // reads it back, as the board's cards show it.
    void statusMovesStampTheirDateForTheLiveList_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("dateSetByCaller");
        QTest::newRow("accept") << int(RequestStatus::pending) << int(RequestStatus::preparing) << false;
        QTest::newRow("accept, dated by the page")
            << int(RequestStatus::pending) << int(RequestStatus::preparing) << true;
        QTest::newRow("done") << int(RequestStatus::delivering) << int(RequestStatus::done) << false;
        QTest::newRow("done, dated by the page")
            << int(RequestStatus::delivering) << int(RequestStatus::done) << true;
        QTest::newRow("refuse") << int(RequestStatus::pending) << int(RequestStatus::refused) << false;
    }
    void statusMovesStampTheirDateForTheLiveList() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, dateSetByCaller);
        const RequestStatus target = RequestStatus::Value(to);
        store({request("r1", RequestStatus::Value(from), 3)});
        // Opened on the target status before the move, so the request has to enter a list that is
        // already live and was empty.
        testing::StreamRecorder<Requests> list(
            StoreService::requestsChank(std::nullopt, std::nullopt, 10, std::nullopt, target));
        QTRY_COMPARE(list.values().size(), size_t(1));
        QVERIFY(list.values().back().isEmpty());

        const ProductRequest previous = loaded("r1");
        ProductRequest moved = target == RequestStatus::done ? finished(previous) : previous;
        moved.status = target;
        // A page's own clock, an hour off: the back end's stamp wins.
        const engine::DateTime pageClock = hoursFromNow(-1);
        // finished() has already set a date from this computer's clock. It is cleared so that the
        // rows without a caller's date really have none.
        moved.doneDate.reset();
        if (dateSetByCaller) {
            if (target == RequestStatus::preparing) moved.acceptDate = pageClock;
            if (target == RequestStatus::done) moved.doneDate = pageClock;
        }
        // This instant and the one taken after the save enclose the back end's stamp. The page's
        // date is an hour earlier and so falls outside, which tells the two apart.
        const engine::DateTime before = engine::DateTime::now();
        // Each option asks for the stamp of one status; exactly one of them is set for each row.
        QCOMPARE(failureOf(StoreService::updateReq(previous, moved,
                                                   {.acceptDate = target == RequestStatus::preparing,
                                                    .doneDate = target == RequestStatus::done,
                                                    .refusedDate = target == RequestStatus::refused})),
                 "");
        const engine::DateTime after = engine::DateTime::now();

        QTRY_COMPARE(idsOf(list.values().back()), QStringList{"r1"});
        const ProductRequest shown = list.values().back().front();
        const std::optional<engine::DateTime> date = target.date(shown);
        QVERIFY2(date, "the live request has no date for its status");
        QVERIFY(*date >= before && *date <= after);
        // The date on the card and the stored one must be the same instant, with nothing lost in
        // the conversion between them.
        QCOMPARE(stored(requestPath("r1")).value(target.dateKey()).value<engine::Timestamp>(),
                 MyDateTime::toTimestamp(*date));
        QVERIFY(list.errors().empty());
    }

    // A request whose product was deleted still moves on: the batch leaves
    // the missing product alone instead of failing on it.
    void requestsOfADeletedProductMoveOn_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("accept") << int(RequestStatus::pending) << int(RequestStatus::preparing);
        QTest::newRow("done") << int(RequestStatus::preparing) << int(RequestStatus::done);
        QTest::newRow("refuse") << int(RequestStatus::delivering) << int(RequestStatus::refused);
    }
    void requestsOfADeletedProductMoveOn() {
        QFETCH(int, from);
        QFETCH(int, to);
        store({request("r1", RequestStatus::Value(from), 3)});
        write({{WriteKind::Delete, kProductPath, {}}});
        // Read without attaching a product, as a page would hold it once the product is gone.
        // updateReq must accept this for a status move, though it refuses an edit of a request
        // whose product still exists but was not attached.
        const ProductRequest previous = ProductRequest::fromJson(stored(requestPath("r1")));
        const ProductRequest moved = previous.copyWith({.status = RequestStatus::Value(to)});

        QCOMPARE(failureOf(StoreService::updateReq(previous, moved,
                                                   {.acceptDate = to == RequestStatus::preparing,
                                                    .doneDate = to == RequestStatus::done,
                                                    .refusedDate = to == RequestStatus::refused})),
                 "");
        QCOMPARE(stored(requestPath("r1")).value("status"),
                 QVariant(RequestStatus(RequestStatus::Value(to)).name()));
        // Moving the request on must not create the product again, not even when it is finished
        // and stock would be taken.
        QVERIFY(stored(kProductPath).isEmpty());
    }

    // The back end checks what a write expects, field by field.
    void preconditionsAreTheBackEnds_data() {
        QTest::addColumn<QVariantMap>("precondition");
        QTest::addColumn<bool>("applies");
        // A dotted name reaches into a nested field, here the value inside the price.
        QTest::newRow("as stored") << QVariantMap{{"status", "delivering"}, {"price.value", 1}} << true;
        // The quantity is stored as the whole number 3; numbers are compared by value, not by
        // type.
        QTest::newRow("a whole number as a real") << QVariantMap{{"quantity", 3.0}} << true;
        QTest::newRow("another value") << QVariantMap{{"status", "pending"}} << false;
        // All the fields named have to match; one that does is not enough.
        QTest::newRow("one of two differs")
            << QVariantMap{{"status", "delivering"}, {"quantity", 4}} << false;
        QTest::newRow("a missing field") << QVariantMap{{"nothing", "delivering"}} << false;
        // An unset date is stored as an explicit null, which equals the expected null. A field
        // that is not there at all matches nothing, as the row above shows.
        QTest::newRow("a stored null") << QVariantMap{{"doneDate", QVariant::fromValue(nullptr)}} << true;
    }
    void preconditionsAreTheBackEnds() {
        QFETCH(QVariantMap, precondition);
        QFETCH(bool, applies);
        store({request("r1", RequestStatus::delivering, 3)});
        WriteBatch batch = Database::instance().batch();
        // Bypasses StoreService to test the back end's own check. The third argument is what the
        // stored document must hold at the time of the commit.
        batch.update(Database::instance().doc(requestPath("r1")), {{"discount", 50.0}}, precondition);

        const auto failure = databaseFailureOf(batch.commit());
        QCOMPARE(failure, applies ? std::nullopt : std::optional(ErrorCode::FailedPrecondition));
        // A refused write leaves the discount at the 0 it was stored with.
        QCOMPARE(stored(requestPath("r1")).value("discount"), QVariant(applies ? 50.0 : 0.0));
    }

    // ---- Rights and refusals -----------------------------------------------

    void writesNeedManagerRights_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("manager") << "manager" << true;
        QTest::newRow("employee") << "employee" << false;
        QTest::newRow("carrier") << "carrier" << false;
    }
    void writesNeedManagerRights() {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        store({request("r1", RequestStatus::pending, 3), request("r2", RequestStatus::pending)});
        // Prepared before the role is switched. The product is attached from the fixed copy, so
        // even a carrier, who may not read products, has a complete request to save.
        const ProductRequest previous = loaded("r1");
        ProductRequest edited = previous;
        edited.setQuantity(5);
        const QVariantMap productBefore = stored(kProductPath);
        QVERIFY(signInAs(role));

        // A refused save throws, while a refused deletion returns false and shows a banner.
        QCOMPARE(failureOf(StoreService::updateReq(previous, edited)), allowed ? "" : "no permission");
        QCOMPARE(testing::awaitTask(StoreService::deleteReq(loaded("r2"))), allowed);
        if (allowed) {
            QVERIFY(stored(requestPath("r2")).isEmpty());
            // The edit of 3 to 5 adds 2. Deleting the pending "r2" leaves the counter as it is,
            // since its quantity is not taken off.
            QCOMPARE(stored(kProductPath).value("db_quantity"), QVariant(kOrderedBefore + 2));
            return;
        }
        // One banner for two refusals: it comes from the deletion, while the save reported its
        // refusal by throwing.
        QCOMPARE(
            ui_.banners,
            (QList<QPair<ServiceUi::BannerKind, QString>>{{ServiceUi::BannerKind::error, "no permission"}}));

        // Past the app's own checks, the back end refuses the same writes.
        WriteBatch batch = Database::instance().batch();
        // The same writes a save makes, the counter and the request, sent directly in one batch.
        // The back end must refuse them by itself, because the app's checks do not bind another
        // client.
        batch.update(Database::instance().doc(kProductPath), {{"db_quantity", DatabaseField::increment(2)}});
        batch.update(Database::instance().doc(requestPath("r1")), edited.json().toMap());
        QCOMPARE(databaseFailureOf(batch.commit()), ErrorCode::PermissionDenied);
        QCOMPARE(databaseFailureOf(Database::instance().doc(requestPath("r2")).remove()),
                 ErrorCode::PermissionDenied);
        QCOMPARE(stored(kProductPath), productBefore);
        QCOMPARE(stored(requestPath("r1")).value("quantity"), QVariant(qlonglong(3)));
        QVERIFY(!stored(requestPath("r2")).isEmpty());
    }

    // The row's refusal text also selects which single thing is wrong with the request, so each
    // row can fail for one reason alone.
    void savesRefuseWhatTheyCannotSave_data() {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no id") << "not valid req";
        QTest::newRow("no product") << "no product found";
        QTest::newRow("no previous state") << "no previous request";
        QTest::newRow("no current store") << "no permission";
    }
    void savesRefuseWhatTheyCannotSave() {
        QFETCH(QString, refusal);
        store({request("r1", RequestStatus::pending, 3)});
        std::optional<ProductRequest> previous = loaded("r1");
        ProductRequest edited = *previous;
        edited.setQuantity(5);
        const QVariantMap productBefore = stored(kProductPath);
        if (refusal == "not valid req") edited.id.clear();
        if (refusal == "no product found") {
            // Read again without attaching a product, although the product itself is still in the
            // database.
            edited = ProductRequest::fromJson(stored(requestPath("r1")));
            edited.setQuantity(5);
        }
        // A missing previous state is accepted for a new request, which is saved with
        // createdAtNow. Without that option, the change of quantity has nothing to be measured
        // against.
        if (refusal == "no previous request") previous.reset();
        if (refusal == "no permission") {
            StoreService::changeLocalStoreID("");
            // The save looks at the current store when it is called, so the test waits until the
            // store is really gone.
            QTRY_VERIFY(!StoreService::store().value().value_or(std::nullopt));
        }

        QCOMPARE(failureOf(StoreService::updateReq(previous, edited)), refusal);
        QCOMPARE(stored(kProductPath), productBefore);
        QCOMPARE(stored(requestPath("r1")).value("quantity"), QVariant(qlonglong(3)));
    }

    // Deletion reports its refusals as false plus a banner, one for a request without an id and
    // one for a missing current store. Reads in the same situation throw instead.
    void deletionRefusalsAreShown() {
        store({request("r1", RequestStatus::pending)});
        ProductRequest nameless = loaded("r1");
        nameless.id.clear();
        QCOMPARE(testing::awaitTask(StoreService::deleteReq(nameless)), false);

        StoreService::changeLocalStoreID("");
        QTRY_VERIFY(!StoreService::store().value().value_or(std::nullopt));
        QCOMPARE(testing::awaitTask(StoreService::deleteReq(loaded("r1"))), false);
        // Without a current store there is no place to look. This is an error, unlike a request
        // that is simply not found, which reads as empty.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(StoreService::getRequest("r1")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 testing::awaitTask(StoreService::getRequestsWithIDs({"r1"})));

        // Compared as a whole list: the two failed reads above must not have added banners of
        // their own.
        QCOMPARE(ui_.banners, (QList<QPair<ServiceUi::BannerKind, QString>>{
                                  {ServiceUi::BannerKind::error, "not valid request"},
                                  {ServiceUi::BannerKind::error, "no store found"}}));
        QVERIFY(!stored(requestPath("r1")).isEmpty());
    }
};

// Runs with an event loop but without a GUI, which is enough for the awaited tasks and the live
// streams.
QTEST_GUILESS_MAIN(StoreServiceRequestsTest)
#include "tst_store_service_requests.moc"
