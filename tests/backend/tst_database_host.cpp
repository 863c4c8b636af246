/*
 * Calls the document store through a host that keeps it on another thread, and checks what comes
 * back: values, refusals and listener events. A seeded file gives one store an owner and a clerk,
 * and each call names the user the access rules judge. Single answers are awaited as tasks, while
 * listener events arrive through the event loop and are polled for. Cases that need a database use
 * their own file name in one shared temporary folder, so no data passes between them. Where a test
 * needs to act as the back end itself, it starts the back end first and hands it to the host.
 */
#include <QtTest>

#include "tests/support/database_errors.h"

#include "tests/backend/account_testing.h"
#include "tests/backend/writes.h"

#include "backend/accounts/account_store.h"
#include "backend/backend_thread.h"
#include "backend/database_host.h"
#include "backend/document_limits.h"
#include "backend/sqlite_document_store.h"
#include "engine/database/database_error.h"
#include "engine/error_guard.h"
#include "tests/support/await_task.h"
#include "tests/support/quick_password_cost.h"

using backend::DatabaseHost;
using engine::db::Query;
using engine::db::WriteKind;
using testing::failureOf;

namespace {

// Eighteen characters long, which the byte counts of the batch limit tests depend on.
const QString kProducts = QStringLiteral("stores/s1/products");

// Set replaces the whole document, so a product written this way holds a name and nothing else.
engine::db::Batch setProduct(const QString& id, const QString& name) {
    return {{WriteKind::Set, kProducts + '/' + id, {{"name", name}}}};
}

// A store whose owner writes and whose employee reads, written straight into
// the file as the membership operations would.
QString seededFile(const QString& path) {
    // The store is closed when this function returns, before the caller's host opens the same
    // path.
    backend::SqliteDocumentStore store(path);
    // A direct commit names no user, so no rule can refuse these first memberships. Each one is
    // written on both sides, in the store's employees map and in the user's stores map. A user
    // called "stranger" appears in neither.
    store.commit({{WriteKind::Set,
                   "stores/s1",
                   {{"employees", QVariantMap{{"owner", "owner"}, {"clerk", "employee"}}}}},
                  {WriteKind::Set, "users/owner", {{"stores", QVariantMap{{"s1", "owner"}}}}},
                  {WriteKind::Set, "users/clerk", {{"stores", QVariantMap{{"s1", "employee"}}}}}});
    // Handing the path back lets the call stand inside a host's constructor arguments.
    return path;
}

// `count` products, each sending `bytes` bytes of path, key and name.
engine::db::Batch productsOf(int count, int bytes) {
    engine::db::Batch batch;
    // One byte goes to the key "n" and bytes - 1 to the text; the path comes on top. Ids b0 to b9
    // give paths of 18 + 3 = 21 bytes, longer ids a little more.
    for (int i = 0; i < count; ++i)
        batch.append(
            {WriteKind::Set, kProducts + QStringLiteral("/b%1").arg(i), {{"n", QString(bytes - 1, 'x')}}});
    return batch;
}

}  // namespace

// The store on its own thread as callers on the UI thread use it.
class DatabaseHostTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void writesAndReadsComeBackOnTheCallersThread() {
        DatabaseHost host(seededFile(dir_.filePath("a.sqlite")));
        // Opening can be awaited by itself, but several other cases commit or listen straight away
        // and are served as well.
        testing::awaitTask(host.open());
        testing::awaitTask(host.commit(setProduct("p1", "ABC 6kg"), "owner"));
        const auto snapshot = testing::awaitTask(host.get(kProducts + "/p1", "clerk"));
        QVERIFY(snapshot.exists());
        QCOMPARE(snapshot.data->value("name"), QVariant("ABC 6kg"));
        QCOMPARE(testing::awaitTask(host.count(Query{kProducts, {}, {}, {}, {}, {}}, "clerk")), qint64(1));
        QCOMPARE(testing::awaitTask(host.query(Query{kProducts, {}, {}, {}, {}, {}}, "clerk")).size(), 1);
        // The rules apply to every call.
        QCOMPARE(failureOf(host.commit(setProduct("p2", "x"), "clerk")), QStringLiteral("permission-denied"));
        // A refused read fails with an error; it does not come back as a snapshot of a missing
        // document.
        QCOMPARE(failureOf(host.get(kProducts + "/p1", "stranger")), QStringLiteral("permission-denied"));
    }

    // An aggregate goes by the rules of its query: members get the figures,
    // others nothing, and the count allowed before sign-in allows no sum.
    void aggregatesFollowTheRulesOfTheirQuery() {
        DatabaseHost host(seededFile(dir_.filePath("aggregates.sqlite")));
        testing::awaitTask(host.commit({{WriteKind::Set, kProducts + "/p1", {{"price", 1200}}},
                                        {WriteKind::Set, kProducts + "/p2", {{"price", 1800}}}},
                                       "owner"));
        using Kind = engine::db::AggregateFigure::Kind;
        // Two figures over one unfiltered query, so the refusals below concern the caller and not
        // the shape of the request.
        const engine::db::AggregateQuery prices{
            Query{kProducts, {}, {}, {}, {}, {}}, {{Kind::Count, {}}, {Kind::Sum, "price"}}, {}};
        const auto result = testing::awaitTask(host.aggregate(prices, "clerk"));
        // One row comes back with the figures in the order they were asked for: 2 products, then
        // 1200 + 1800 = 3000.
        QCOMPARE(result.rows, QList<QVariantList>({{qlonglong(2), qlonglong(3000)}}));
        QCOMPARE(failureOf(host.aggregate(prices, "stranger")), QStringLiteral("permission-denied"));
        QCOMPARE(failureOf(host.aggregate(prices, "")), QStringLiteral("permission-denied"));
        // The empty user id stands for a caller who has not signed in. The filter is a lookup by
        // e-mail, and asking for a sum instead of a count is what gets it refused.
        const engine::db::AggregateQuery byEmail{
            Query{"users", {{"email", engine::db::FilterOp::Equal, "a@b.dz"}}, {}, {}, {}, {}},
            {{Kind::Sum, "age"}},
            {}};
        QCOMPARE(failureOf(host.aggregate(byEmail, "")), QStringLiteral("permission-denied"));

        QStringList errors;
        // A refused listener does not fail at the call: the refusal arrives later through the
        // error callback.
        host.listen(
            prices, "stranger", [](const engine::db::AggregateResult&) {},
            [&errors](const std::exception_ptr& error) { errors << engine::describeError(error); });
        // Polling runs the event loop, without which the queued error would not be delivered to
        // this thread.
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("permission-denied"), qPrintable(errors[0]));
    }

    // The rules read the accounts beside the documents: a profile starts
    // active only when its account's e-mail is verified.
    void aNewProfileStartsActiveOnlyWithAVerifiedEmail() {
        // The account store is given the folder and the host a file inside it, which puts the
        // accounts beside the documents.
        const QString folder = dir_.filePath("accounts-beside");
        QVERIFY(QDir().mkpath(folder));
        const auto active = [](bool on) { return QVariantMap{{"active", on}}; };
        {
            // No account exists yet, so an active profile is refused. The block ends this host
            // before the accounts are made, and a fresh one is opened afterwards.
            DatabaseHost alone(folder + "/documents.sqlite");
            QCOMPARE(failureOf(alone.commit({{WriteKind::Set, "users/u0", active(true)}}, "u0")),
                     QStringLiteral("permission-denied"));
        }
        backend::AccountStore accounts(folder, backend::AccountStore::systemClock,
                                       testing::quickPasswordCost());
        // Signing up with a password leaves the address unverified, so this user may only start
        // inactive.
        const QString byEmail = accounts.signUp("amel@feustop.dz", "secret1").uid;
        // An account made through Google counts as verified here, so its profile may start active
        // at once.
        const QString byGoogle =
            accounts.signInWithGoogle({"g-1", "sami@gmail.com", true, "Sami", "Sami", "", ""}).uid;
        DatabaseHost host(folder + "/documents.sqlite");
        // The refusal writes nothing, so the next commit for this user is still the creation of
        // the profile and differs only in the flag.
        QCOMPARE(failureOf(host.commit({{WriteKind::Set, "users/" + byEmail, active(true)}}, byEmail)),
                 QStringLiteral("permission-denied"));
        testing::awaitTask(host.commit({{WriteKind::Set, "users/" + byEmail, active(false)}}, byEmail));
        testing::awaitTask(host.commit({{WriteKind::Set, "users/" + byGoogle, active(true)}}, byGoogle));
    }

    void oneCallersWriteReachesAnothersListener() {
        DatabaseHost host(seededFile(dir_.filePath("b.sqlite")));
        QList<QStringList> seen;
        bool onUiThread = true;
        // The result is ordered by name, so "ABC 6kg" comes before "CO2 2kg" in the last snapshot
        // although it is committed later.
        const auto id = host.listen(Query{kProducts, {}, {{"name"}}, {}, {}, {}}, "clerk",
                                    [&](const engine::db::QuerySnapshot& snapshot) {
                                        // Combined with its old value, so a single delivery on a
                                        // wrong thread leaves the flag false for good.
                                        onUiThread = onUiThread && QThread::currentThread() ==
                                                                       QCoreApplication::instance()->thread();
                                        QStringList names;
                                        for (const auto& document : snapshot.documents)
                                            names << document.data->value("name").toString();
                                        seen << names;
                                    },
                                    {});
        // The first snapshot is the present result, here empty. It must arrive before the commit,
        // or the first list seen could already hold the new product.
        QTRY_COMPARE(seen, QList<QStringList>({{}}));
        testing::awaitTask(host.commit(setProduct("p2", "CO2 2kg"), "owner"));
        QTRY_COMPARE(seen, QList<QStringList>({{}, {"CO2 2kg"}}));
        testing::awaitTask(host.commit(setProduct("p1", "ABC 6kg"), "owner"));
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen.last(), QStringList({"ABC 6kg", "CO2 2kg"}));
        QVERIFY(onUiThread);

        // The next commit would change the query's result, so silence after it shows that the
        // listener is really gone.
        host.stop(id);
        testing::awaitTask(host.commit(setProduct("p3", "Water 9L"), "owner"));
        // The round trip of a read passes any event the commit could have sent.
        testing::awaitTask(host.get(kProducts + "/p3", "clerk"));
        QCOMPARE(seen.size(), 3);
    }

    // The back end's own writes (the functions server's, an account's
    // activation) are commits of the same store: the listeners hear them as
    // they end, and one that changes no result tells nobody.
    void writesTheBackEndMakesForItselfReachTheListeners() {
        const QString file = seededFile(dir_.filePath("own.sqlite"));
        // The test keeps the back end that it shares with the host, to reach the stores without
        // passing the host's checks.
        const auto backend = backend::startBackend({.documentsFile = file});
        DatabaseHost host(backend);
        QList<int> sizes;
        QStringList documentNames;
        // Two kinds of listener watch the same data: one records the size of a collection, the
        // other the name in one document, with "-" while it is missing.
        host.listen(Query{kProducts, {}, {}, {}, {}, {}}, "clerk",
                    [&](const engine::db::QuerySnapshot& snapshot) { sizes << snapshot.documents.size(); },
                    {});
        host.listen(kProducts + "/p1", "clerk",
                    [&](const engine::db::DocumentSnapshot& snapshot) {
                        documentNames
                            << (snapshot.exists() ? snapshot.data->value("name").toString() : QString("-"));
                    },
                    {});
        // Both first snapshots are awaited before any write, so each later entry can be matched to
        // one commit.
        QTRY_COMPARE(sizes, QList<int>{0});
        QTRY_COMPARE(documentNames, QStringList{"-"});

        // Runs on the back end's own stores and names no user, so the rules are not consulted. The
        // batch is captured by reference and must outlive the call.
        const auto commitPastTheRules = [&](const engine::db::Batch& batch) {
            backend->call<void>([&](backend::BackendStores& stores) { stores.documents().commit(batch); });
        };
        commitPastTheRules(setProduct("p1", "ABC 6kg"));
        QTRY_COMPARE(sizes, QList<int>({0, 1}));
        QTRY_COMPARE(documentNames, QStringList({"-", "ABC 6kg"}));
        // The document listener hears of a deletion as a snapshot that does not exist, which it
        // records as "-".
        commitPastTheRules({{WriteKind::Delete, kProducts + "/p1", {}}});
        QTRY_COMPARE(sizes, QList<int>({0, 1, 0}));
        QTRY_COMPARE(documentNames, QStringList({"-", "ABC 6kg", "-"}));
        // This write touches neither result. Had it been announced, sizes would read 0, 1, 0, 0, 1
        // after the next commit instead of 0, 1, 0, 1.
        commitPastTheRules({{WriteKind::Set, "stores/s2", {{"name", "other"}}}});
        testing::awaitTask(host.commit(setProduct("p9", "Foam 6L"), "owner"));
        QTRY_COMPARE(sizes, QList<int>({0, 1, 0, 1}));
        // The new product is p9, so the listener on p1 keeps its three entries.
        QCOMPARE(documentNames.size(), 3);
    }

    // The profile is never written as active by the test: the change comes from the accounts side
    // when the mailed code is applied.
    void aVerifiedEmailActivatesTheProfileForItsListener() {
        const QString folder = dir_.filePath("activation");
        const auto backend = backend::startBackend(
            {.documentsFile = folder + "/documents.sqlite", .passwordCost = testing::quickPasswordCost()});
        const QString uid = backend->call<QString>([](backend::BackendStores& stores) {
            const QString uid = stores.accounts().signUp("amel@feustop.dz", "secret1").uid;
            // The mail is left in an outbox under the same folder, from which the test takes it
            // below.
            stores.accounts().sendEmailVerification(uid, {"https://tavok.app", "en"});
            return uid;
        });
        DatabaseHost host(backend);
        // The profile starts inactive because the address is still unverified; an active one would
        // be refused.
        testing::awaitTask(host.commit({{WriteKind::Set, "users/" + uid, {{"active", false}}}}, uid));
        QList<QVariant> active;
        // The callback reads the data without asking whether the document exists, which relies on
        // the profile having been committed first.
        host.listen(
            "users/" + uid, uid,
            [&](const engine::db::DocumentSnapshot& snapshot) { active << snapshot.data->value("active"); },
            {});
        QTRY_COMPARE(active, QList<QVariant>{false});

        const QList<accountTesting::OutboxMail> mails = accountTesting::takeMails(folder);
        QCOMPARE(mails.size(), 1);
        // The code is taken from the link in the mail. Applying it verifies the address and turns
        // the profile active, which the listener hears as an ordinary change.
        backend->call<void>([&](backend::BackendStores& stores) {
            stores.accounts().applyActionCode(mails[0].query("oobCode"));
        });
        QTRY_COMPARE(active, QList<QVariant>({false, true}));
    }

    // A caller's batch is bounded in writes and bytes; at the bound it
    // commits whole, past it nothing of it is written.
    void callersBatchesAreBounded_data() {
        // An empty result means that the commit is expected to succeed.
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("bytesEach");
        QTest::addColumn<QString>("result");
        // Ten bytes a product keep these two rows far below the byte bound, so the number of
        // writes alone decides.
        QTest::newRow("500 writes") << 500 << 10 << "";
        QTest::newRow("501 writes") << 501 << 10 << "invalid-argument";
        // Each write sends its path (21 bytes), the key "n" and the text.
        QTest::newRow("past 10 MiB") << 10 << (1 << 20) - 20 << "invalid-argument";
    }
    void callersBatchesAreBounded() {
        QFETCH(int, writes);
        QFETCH(int, bytesEach);
        QFETCH(QString, result);
        // The row's name goes into the file name, so each row counts products in a fresh store.
        const auto backend = backend::startBackend(
            {.documentsFile =
                 seededFile(dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".sqlite"))});
        DatabaseHost host(backend);
        const engine::db::Batch batch = productsOf(writes, bytesEach);
        QCOMPARE(failureOf(host.commit(batch, "owner")), result);
        const qint64 stored = testing::awaitTask(host.count(Query{kProducts, {}, {}, {}, {}, {}}, "owner"));
        // Either the whole batch is found or nothing, so a batch cut off at the bound would fail
        // here too.
        QCOMPARE(stored, result.isEmpty() ? qint64(writes) : 0);
    }
    // Exactly at the bound of bytes, checked without writing 10 MiB.
    void aBatchOfExactlyTheBoundIsAllowed() {
        // Each write sends 21 + 1 + 1048554 = 1048576 bytes, and ten of them make 10485760,
        // exactly 10 MiB. The refused row above has one byte more in each write, 10 over in all.
        QCOMPARE(
            testing::errorCodeOf([] { backend::requireBatchWithinLimit(productsOf(10, (1 << 20) - 21)); }),
            QString());
    }

    // A path of one segment names a collection, while this kind of listener needs a document. The
    // mistake is reported to the error callback.
    void badListenerIsToldWhy() {
        DatabaseHost host(dir_.filePath("c.sqlite"));
        QString error;
        host.listen(
            "stores", "owner", [](const engine::db::DocumentSnapshot&) {},
            [&](const std::exception_ptr& e) {
                // An exception pointer can be examined only by throwing it again, here to get at
                // the code of the database error.
                try {
                    std::rethrow_exception(e);
                } catch (const engine::db::DatabaseError& databaseError) {
                    error = databaseError.codeName();
                }
            });
        QTRY_COMPARE(error, QStringLiteral("invalid-argument"));
    }

    void unreadableFileFailsEveryCall() {
        const QString path = dir_.filePath("garbage.sqlite");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists and has content, but does not start as a database does, so it can be
        // neither opened nor taken for a new one.
        file.write(QByteArray(4096, 'x'));
        file.close();
        DatabaseHost host(path);
        QCOMPARE(failureOf(host.open()), QStringLiteral("unavailable"));
        // The failed opening does not end the host: a later call still gets an answer, with the
        // same code.
        QCOMPARE(failureOf(host.commit(setProduct("p1", "x"), "owner")), QStringLiteral("unavailable"));
        // The bytes must be as they were, which shows that the host did not replace the file with
        // an empty database.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(4096, 'x'));
    }
};

// Listener events and task results need an event loop but no window, so a core application is
// enough.
QTEST_GUILESS_MAIN(DatabaseHostTest)
#include "tst_database_host.moc"
