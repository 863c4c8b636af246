/*
 * Checks who may read, count and write which documents by running AccessRules against a real
 * document store that is seeded afresh before each test function and data row. Reads and queries
 * call the rules directly and compare the error code they throw. Writes go through commitAs, which
 * plugs the rules into the store's commit, so a test can also look at what a refusal left stored.
 * Most write tests are tables of a user, one write and the expected code, run by checkWriteRow.
 * Direct calls of store_->commit do not ask the rules; they prepare the state a test starts from.
 */
#include <QtTest>

#include "tests/backend/writes.h"

#include "backend/access_rules.h"
#include "backend/file_store.h"
#include "backend/live_listeners.h"
#include "backend/store_deletion.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/field_value.h"
#include "tests/backend/store_under_test.h"

using backend::AccessRules;
using backend::DocumentStore;
using engine::db::FilterOp;
using engine::db::Query;
using engine::db::Write;
using engine::db::WriteKind;
using testing::erase;
using testing::merge;
using testing::set;
using testing::update;

// QTest::addColumn and QFETCH carry the values of a row through the meta-type system, so both
// types must be declared to it, at global scope and before the first table that uses them.
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Query)

// A store with an owner, an admin, a manager, an employee and a carrier; a
// stranger; and a user whose own document claims a role the store does not give.
class AccessRulesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // rules_ is built from *store_, so the store is declared first: members are destroyed in
    // reverse order, and the rules go before the store they were given.
    std::unique_ptr<DocumentStore> store_;
    std::unique_ptr<AccessRules> rules_;

    // A document whose "a" field nests maps (or lists) `levels` deep.
    static QVariantMap nested(int levels, bool lists) {
        // The value is built from the inside out, one container per round. The document itself and
        // its "a" field do not count as a level: nested(2, false) gives {"a": {"a": {"a": 1}}} and
        // nested(1, true) gives {"a": [1]}.
        QVariant value = 1;
        for (int i = 0; i < levels; ++i)
            value = lists ? QVariant(QVariantList{value}) : QVariant(QVariantMap{{"a", value}});
        return {{"a", value}};
    }

    // Declares the columns that checkWriteRow fetches. QFETCH finds them by name and type at run
    // time, so a change here must be made there too, and a table must call this before its first
    // newRow.
    static void writeColumns() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("result");
    }
    // One row of a table of writes: the write alone, committed as the user.
    void checkWriteRow() {
        QFETCH(QString, uid);
        QFETCH(Write, write);
        QFETCH(QString, result);
        // A failing QCOMPARE returns from this helper but not from the slot that called it, so
        // code after the call, as in storableDocuments, still runs.
        QCOMPARE(commitAs(uid, {write}), result);
    }

    // Commits as the user; "" when allowed, else the error code.
    QString commitAs(const QString& uid, const engine::db::Batch& batch) {
        // The rules take part at three points. beginBatch sees the whole batch before the commit
        // starts, and what it returns is what gets committed; checkWrite judges one write with the
        // document's state before and after it; finishBatch gives the verdict that needs more than
        // one write. A throw from any of them ends up as the returned code.
        try {
            store_->commit(
                rules_->beginBatch(uid, batch),
                [&](const Write& w, const auto& before, const auto& after) {
                    rules_->checkWrite(uid, w, before, after);
                },
                [&] { rules_->finishBatch(); });
        } catch (const engine::db::DatabaseError& error) {
            // Just the database's own error counts as a refusal. An exception of another type
            // passes through and fails the test instead of looking like an expected code.
            return error.codeName();
        }
        // A null QString compares equal to the empty text of the tables' rows, so an allowed write
        // matches a result column of "".
        return {};
    }
private slots:
    // Qt Test calls this before each test function and again before each data row, so a row may
    // change or delete seeded documents without a later row noticing.
    void init() {
        // On SQLite the place is the same file name each time, and the documents of the previous
        // row would still be in it. On PostgreSQL newStorePlace supplies an empty database and
        // there is no such file to remove.
        QFile::remove(dir_.filePath("db.sqlite"));
        store_ = testing::openStore(testing::newStorePlace(dir_, "db.sqlite"));
        // The second argument tells the rules whether a user's e-mail is verified. The uid
        // "verified" is the one that passes, which is what separates the new accounts of
        // writes_data that may start active from those that may not.
        rules_ = std::make_unique<AccessRules>(*store_, [](const QString& uid) { return uid == "verified"; });
        // This is the store's side of the memberships. It lists pretender as an employee while
        // that user's own document, seeded below, says owner, so the two sides disagree.
        const QVariantMap employees{{"owner", "owner"},     {"admin", "admin"},
                                    {"manager", "manager"}, {"employee", "employee"},
                                    {"carrier", "carrier"}, {"pretender", "employee"}};
        // guest is invited as employee on both sides but is a member on neither, and stranger has
        // no tie to the store at all. The phone number is stored as text with a leading zero,
        // which exactComparison_data relies on.
        engine::db::Batch seed{set("stores/s1", {{"name", "Feu Stop"},
                                                 {"phone", "0555123456"},
                                                 {"employees", employees},
                                                 {"invites", QVariantMap{{"guest", "employee"}}}}),
                               set("stores/s1/products/p1", {{"name", "ABC 6kg"}}),
                               set("stores/s1/clients/c1", {{"firstName", "Nadia"}}),
                               set("users/stranger", {{"name", "S"}}),
                               set("users/guest", {{"invites", QVariantMap{{"s1", "employee"}}}}),
                               set("users/pretender", {{"stores", QVariantMap{{"s1", "owner"}}}})};
        // Writes the user's side from the same map, so that both sides agree for the five real
        // members. Writing pretender here as well would set its stores.s1 to employee and remove
        // the disagreement that several rows need.
        for (auto it = employees.constBegin(); it != employees.constEnd(); ++it)
            if (it.key() != "pretender")
                seed << set("users/" + it.key(), {{"name", it.key()},
                                                  {"phone", "0555123456"},
                                                  {"active", true},
                                                  {"stores", QVariantMap{{"s1", *it}}}});
        store_->commit(seed);  // written as the membership operations would
    }

    // A role counts when the store's employees map and the user's stores map name the same one.
    void rolesNeedBothSidesToAgree() {
        QCOMPARE(rules_->roleIn("manager", "s1"), std::optional(AccessRules::Role::Manager));
        // The store says employee and the user's document says owner. Neither side wins, and the
        // user does not get the lower of the two roles either: the answer is no role.
        QCOMPARE(rules_->roleIn("pretender", "s1"), std::nullopt);
        QCOMPARE(rules_->roleIn("stranger", "s1"), std::nullopt);
        // An empty uid stands for a caller who is not signed in, here and in the tables.
        QCOMPARE(rules_->roleIn("", "s1"), std::nullopt);
    }

    void reads_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("member reads the store") << "carrier"
                                                << "stores/s1"
                                                << "";
        // An invitation is enough to read the store document although guest is not yet in its
        // employees map.
        QTest::newRow("invitee reads the store") << "guest"
                                                 << "stores/s1"
                                                 << "";
        QTest::newRow("stranger reads the store") << "stranger"
                                                  << "stores/s1"
                                                  << "permission-denied";
        // The store does list this user, but with another role than the user's own document
        // claims, so even the read that a carrier is granted is refused.
        QTest::newRow("pretender reads the store") << "pretender"
                                                   << "stores/s1"
                                                   << "permission-denied";
        QTest::newRow("nobody signed in") << ""
                                          << "stores/s1"
                                          << "permission-denied";
        QTest::newRow("employee reads products") << "employee"
                                                 << "stores/s1/products/p1"
                                                 << "";
        // The carrier is a member of s1, as the first row shows, so the refusal comes from the
        // role. The next row reads a client of the same store with the same user and passes.
        QTest::newRow("carrier reads products") << "carrier"
                                                << "stores/s1/products/p1"
                                                << "permission-denied";
        QTest::newRow("carrier reads clients") << "carrier"
                                               << "stores/s1/clients/c1"
                                               << "";
        QTest::newRow("stranger reads clients") << "stranger"
                                                << "stores/s1/clients/c1"
                                                << "permission-denied";
        QTest::newRow("own user document") << "stranger"
                                           << "users/stranger"
                                           << "";
        // Two users who are both members of s1 may read each other's user documents; the row for
        // the stranger's document shows that being signed in is not enough.
        QTest::newRow("a member's colleague") << "employee"
                                              << "users/manager"
                                              << "";
        QTest::newRow("an invitee of one's store") << "manager"
                                                   << "users/guest"
                                                   << "";
        QTest::newRow("a stranger's document") << "employee"
                                               << "users/stranger"
                                               << "permission-denied";
        // The owner has the highest role in s1, so the refusal is about the collection: one that
        // the rules do not know is closed to members too.
        QTest::newRow("unknown collection") << "owner"
                                            << "stores/s1/secrets/x"
                                            << "permission-denied";
    }
    void reads() {
        QFETCH(QString, uid);
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkRead(uid, path); }), result);
    }

    // The last argument of checkQuery tells a count (true) from a listing (false). This test
    // covers mostly listings; countingUsers covers the counts of users.
    void queries() {
        // A listing of users is acceptable when it names the documents by id and the caller may
        // read them. The manager shares s1 with owner and carrier, and guest is invited there;
        // stranger shares nothing with the three.
        const Query members{
            "users", {{"__name__", FilterOp::In, QVariantList{"owner", "carrier", "guest"}}}, {}, {}, {}, {}};
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("manager", members, false); }), QString());
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("stranger", members, false); }),
                 QStringLiteral("permission-denied"));
        const Query byEmail{"users", {{"email", FilterOp::Equal, "a@b.dz"}}, {}, {}, {}, {}};
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("stranger", byEmail, false); }),
                 QStringLiteral("permission-denied"));
        // The sign-in pages count before anyone is signed in; they never list.
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("", byEmail, false); }),
                 QStringLiteral("permission-denied"));
        // Counting while signed out is open for users by e-mail, not for a store's own
        // collections.
        QCOMPARE(testing::errorCodeOf([&] {
                     rules_->checkQuery("", Query{"stores/s1/products", {}, {}, {}, {}, {}}, true);
                 }),
                 QStringLiteral("permission-denied"));
        // The database holds just s1, which the owner may read, and the query is refused all the
        // same. The rules judge what a query could return, not what it happens to match now.
        const Query allStores{"stores", {}, {}, {}, {}, {}};
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("owner", allStores, false); }),
                 QStringLiteral("permission-denied"));
        const Query products{"stores/s1/products", {}, {}, {}, {}, {}};
        // A collection inside a store follows the same roles as single reads: reads_data lets the
        // employee read product p1 and refuses the carrier.
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("employee", products, false); }), QString());
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery("carrier", products, false); }),
                 QStringLiteral("permission-denied"));
    }

    // Users are counted without reading them only by their e-mail, the
    // sign-in pages' check; any other count probes what others hold.
    void countingUsers_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("result");
        using engine::db::Filter;
        const Filter byEmail{"email", FilterOp::Equal, "a@b.dz"};
        QTest::newRow("signed out, by e-mail") << "" << Query{"users", {byEmail}, {}, {}, {}, {}} << "";
        QTest::newRow("stranger, by e-mail") << "stranger" << Query{"users", {byEmail}, {}, 1, {}, {}} << "";
        // A count can answer a yes or no question about a person. With both filters, 1 would tell
        // a signed-out caller that the owner of this e-mail has this phone number, and 0 that it
        // is not so. The e-mail filter therefore has to stand alone.
        QTest::newRow("signed out, by e-mail and phone")
            << "" << Query{"users", {byEmail, {"phone", FilterOp::Equal, "0555123456"}}, {}, {}, {}, {}}
            << "permission-denied";
        QTest::newRow("signed out, by phone")
            << "" << Query{"users", {{"phone", FilterOp::Equal, "0555123456"}}, {}, {}, {}, {}}
            << "permission-denied";
        // The field is the permitted one but the operator is not. Counting a range and moving its
        // start would let a caller narrow down stored addresses step by step.
        QTest::newRow("signed out, by an e-mail range")
            << "" << Query{"users", {{"email", FilterOp::GreaterOrEqual, "a"}}, {}, {}, {}, {}}
            << "permission-denied";
        QTest::newRow("signed out, by e-mail ordered by phone")
            << "" << Query{"users", {byEmail}, {{"phone", false}}, {}, {}, {}} << "permission-denied";
        QTest::newRow("signed out, by e-mail from a cursor")
            << "" << Query{"users", {byEmail}, {}, {}, engine::db::Cursor{{"a"}, true}, {}}
            << "permission-denied";
        // Even a signed-in user gets no count here: it would reveal how many users call themselves
        // owner of s1.
        QTest::newRow("stranger, by membership")
            << "stranger" << Query{"users", {{"stores.s1", FilterOp::Equal, "owner"}}, {}, {}, {}, {}}
            << "permission-denied";
        // Counts by id follow the rule for listings by id: whoever may read the named documents
        // may count them. That is also why the manager's count of owner and guest passes in the
        // next row.
        QTest::newRow("stranger, own document by id")
            << "stranger" << Query{"users", {{"__name__", FilterOp::Equal, "stranger"}}, {}, {}, {}, {}}
            << "";
        QTest::newRow("manager, colleagues by id")
            << "manager"
            << Query{"users", {{"__name__", FilterOp::In, QVariantList{"owner", "guest"}}}, {}, {}, {}, {}}
            << "";
    }
    void countingUsers() {
        QFETCH(QString, uid);
        QFETCH(Query, query);
        QFETCH(QString, result);
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkQuery(uid, query, true); }), result);
    }

    // Documents stay readable: maps and lists nest at most 20 levels and the
    // stored form takes at most 1 MiB.
    void storableDocuments_data() {
        writeColumns();
        // This is 1,048,576 bytes, the largest stored form allowed. The two size rows below sit on
        // either side of it.
        const qsizetype mebibyte = 1 << 20;
        // The stored form of {"blob": n bytes} is n + 11 bytes.
        QTest::newRow("20 levels of maps")
            << "manager" << set("stores/s1/products/p2", nested(20, false)) << "";
        QTest::newRow("21 levels of maps")
            << "manager" << set("stores/s1/products/p2", nested(21, false)) << "invalid-argument";
        QTest::newRow("21 levels of lists")
            << "manager" << set("stores/s1/products/p2", nested(21, true)) << "invalid-argument";
        // A value far beyond the limit must end in the same error code as one that is a single
        // level too deep.
        QTest::newRow("10000 levels of lists")
            << "manager" << set("stores/s1/products/p2", nested(10000, true)) << "invalid-argument";
        // The depth that counts is that of the resulting document, not of the value written.
        // Twenty keys joined by dots put 19 maps below the first "a", and nested(1, false) adds
        // two more, which makes 21. The value alone would be well within the limit.
        QTest::newRow("a dotted update 21 levels down")
            << "manager"
            << update("stores/s1/products/p1", {{QStringList(20, "a").join('.'), nested(1, false)}})
            << "invalid-argument";
        // The same path with a plain number at its end leaves 19 maps below the first "a", so the
        // update passes.
        QTest::newRow("a dotted update 20 levels down")
            << "manager" << update("stores/s1/products/p1", {{QStringList(20, "a").join('.'), 1}}) << "";
        // A blob of 1,048,565 bytes plus the 11 bytes around it gives exactly 1,048,576, which is
        // still allowed. The next row has one byte more and is refused, so the limit itself is
        // included.
        QTest::newRow("exactly 1 MiB stored")
            << "manager" << set("stores/s1/products/p2", {{"blob", QByteArray(mebibyte - 11, 'x')}}) << "";
        QTest::newRow("1 MiB and one byte stored")
            << "manager" << set("stores/s1/products/p2", {{"blob", QByteArray(mebibyte - 10, 'x')}})
            << "invalid-argument";
        // The limit holds for a user's own document as well, and there too the answer is
        // invalid-argument, not a lack of rights.
        QTest::newRow("a user's profile deeper than 20")
            << "stranger" << merge("users/stranger", nested(21, false)) << "invalid-argument";
    }
    void storableDocuments() {
        checkWriteRow();
        // Whatever the row stored must be readable again. There is no value to compare, because an
        // exception from decodeDocument fails the test by itself. Product p2 is there only when
        // the row's write was allowed, hence the check for a missing document.
        for (const char* path : {"stores/s1/products/p1", "stores/s1/products/p2", "users/stranger"})
            if (const auto stored = store_->get(path)) backend::ValueCodec::decodeDocument(stored->data);
    }

    void writes_data() {
        writeColumns();
        QTest::newRow("manager saves a product")
            << "manager" << merge("stores/s1/products/p1", {{"name", "x"}}) << "";
        QTest::newRow("employee saves a product")
            << "employee" << merge("stores/s1/products/p1", {{"name", "x"}}) << "permission-denied";
        // Saving and deleting need different roles: the manager may merge into p1, as the first
        // row shows, but deleting it takes at least the admin of the next row.
        QTest::newRow("manager deletes a product")
            << "manager" << erase("stores/s1/products/p1") << "permission-denied";
        QTest::newRow("admin deletes a product") << "admin" << erase("stores/s1/products/p1") << "";
        QTest::newRow("employee saves a client")
            << "employee" << set("stores/s1/clients/c2", {{"a", 1}}) << "";
        QTest::newRow("carrier saves a client")
            << "carrier" << set("stores/s1/clients/c2", {{"a", 1}}) << "permission-denied";
        QTest::newRow("employee saves a request")
            << "employee" << set("stores/s1/requests/r1", {{"a", 1}}) << "permission-denied";
        QTest::newRow("manager saves a request")
            << "manager" << set("stores/s1/requests/r1", {{"a", 1}}) << "";
        QTest::newRow("stranger writes a product")
            << "stranger" << set("stores/s1/products/p9", {{"a", 1}}) << "permission-denied";
        QTest::newRow("pretender writes a product")
            << "pretender" << set("stores/s1/products/p9", {{"a", 1}}) << "permission-denied";
        QTest::newRow("admin saves the store")
            << "admin" << merge("stores/s1", {{"name", "Feu Stop 2"}}) << "";
        QTest::newRow("manager saves the store")
            << "manager" << merge("stores/s1", {{"name", "x"}}) << "permission-denied";
        // An admin may save the store's name but may not hand out ownership through the same
        // document, so the rules look at which fields change and not just at who writes.
        QTest::newRow("admin makes someone owner")
            << "admin" << update("stores/s1", {{"employees.stranger", "owner"}}) << "permission-denied";
        // No role may delete the store document by a plain write. A store goes away through
        // StoreDeletion, as the test of odd documents does it.
        QTest::newRow("owner deletes the store document")
            << "owner" << erase("stores/s1") << "permission-denied";
        QTest::newRow("user edits own name") << "employee" << merge("users/employee", {{"name", "E"}}) << "";
        QTest::newRow("user promotes self")
            << "employee" << update("users/employee", {{"stores.s1", "owner"}}) << "permission-denied";
        QTest::newRow("user joins a store alone")
            << "stranger" << update("users/stranger", {{"stores.s1", "employee"}}) << "permission-denied";
        // Store s1 exists, so it cannot be claimed. The same kind of update with the unused id s2
        // is allowed in creatingAStoreTakesTheUserThenTheStore.
        QTest::newRow("user claims an existing store")
            << "stranger" << update("users/stranger", {{"stores.s1", "owner"}}) << "permission-denied";
        // guest does hold an invitation as employee on both sides, yet cannot turn it into a
        // membership by writing the user's side.
        QTest::newRow("user accepts own invitation alone")
            << "guest" << update("users/guest", {{"stores.s1", "employee"}}) << "permission-denied";
        QTest::newRow("user reactivates")
            << "stranger" << merge("users/stranger", {{"active", true}}) << "permission-denied";
        QTest::newRow("user writes another user")
            << "owner" << merge("users/employee", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("nobody signed in") << "" << merge("users/x", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("new account with a verified e-mail")
            << "verified"
            << set("users/verified", {{"uid", "verified"}, {"active", true}, {"requestDelete", false}}) << "";
        // Differs from the row above in the uid, for which the callback given in init answers
        // false. Such an account has to start with active set to false, as in the next row.
        QTest::newRow("new account active before its e-mail is verified")
            << "newcomer" << set("users/newcomer", {{"uid", "newcomer"}, {"active", true}})
            << "permission-denied";
        QTest::newRow("new account with an unverified e-mail")
            << "newcomer" << set("users/newcomer", {{"uid", "newcomer"}, {"active", false}}) << "";
        // Invitations may come along when the document is created, provided each names a real
        // role; the next row fails on "king". On a document that already exists the same field is
        // refused, which the last row of this table shows.
        QTest::newRow("new account with its link's invitations")
            << "newcomer" << set("users/newcomer", {{"invites", QVariantMap{{"s1", "manager"}}}}) << "";
        QTest::newRow("new account invited to no role")
            << "newcomer" << set("users/newcomer", {{"invites", QVariantMap{{"s1", "king"}}}})
            << "permission-denied";
        QTest::newRow("new account already leaving")
            << "newcomer" << set("users/newcomer", {{"requestDelete", true}}) << "permission-denied";
        // Asking for deletion and taking the request back are both open to the user, while setting
        // active to true again is not. A new account may not start with the request already made.
        QTest::newRow("user asks for the account's deletion")
            << "stranger" << merge("users/stranger", {{"active", false}, {"requestDelete", true}}) << "";
        QTest::newRow("user signs in again after asking")
            << "stranger" << merge("users/stranger", {{"requestDelete", false}}) << "";
        QTest::newRow("user invites self later")
            << "stranger" << merge("users/stranger", {{"invites", QVariantMap{{"s1", "manager"}}}})
            << "permission-denied";
    }
    void writes() { checkWriteRow(); }

    // Map keys the rules read as ids stay plain ids, whatever the write.
    void keysUsedAsIds_data() {
        // Store ids are keys of maps in user documents, and user ids are keys of maps in the
        // store. A key with a slash would point elsewhere once it is put into a path: "stores/"
        // followed by "s1/products/p1" is the path of a product.
        writeColumns();
        QTest::newRow("user names a store by a path")
            << "stranger" << merge("users/stranger", {{"stores", QVariantMap{{"s1/products/p1", "owner"}}}})
            << "invalid-argument";
        QTest::newRow("new account invited by a path")
            << "newcomer" << set("users/newcomer", {{"invites", QVariantMap{{"s1/clients/c1", "owner"}}}})
            << "invalid-argument";
        QTest::newRow("user names a store \"..\"")
            << "stranger" << merge("users/stranger", {{"stores", QVariantMap{{"..", "owner"}}}})
            << "invalid-argument";
        QTest::newRow("user names a store by an empty key")
            << "stranger" << merge("users/stranger", {{"stores", QVariantMap{{"", "owner"}}}})
            << "invalid-argument";
        QTest::newRow("owner removes a path-shaped member")
            << "owner"
            << update("stores/s1", {{"employees", QVariantMap{{"owner", "owner"}, {"a/b", "owner"}}}})
            << "invalid-argument";
        // The counterpart to the rows above: s2 is a plain id of a store that does not exist yet,
        // so the same shape of write passes.
        QTest::newRow("user names a new store by a plain id")
            << "stranger" << merge("users/stranger", {{"stores", QVariantMap{{"s2", "owner"}}}}) << "";
    }
    void keysUsedAsIds() { checkWriteRow(); }

    // A key planted before the keys were checked names no store: with it, a
    // manager's own product passed for a store listing other users.
    void aPlantedPathKeyGrantsNothing() {
        // Both documents are written without the rules, since a write through them would be
        // refused for its key. Read as a store, p9 would make the manager its owner and the
        // stranger a colleague whose document the manager may read.
        store_->commit({merge("users/manager", {{"stores", QVariantMap{{"s1/products/p9", "owner"}}}}),
                        set("stores/s1/products/p9",
                            {{"employees", QVariantMap{{"manager", "owner"}, {"stranger", "x"}}}})});
        QCOMPARE(rules_->roleIn("manager", "s1/products/p9"), std::nullopt);
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkRead("manager", "users/stranger"); }),
                 QStringLiteral("permission-denied"));
        // The merge kept the manager's real entry for s1 beside the planted one. The bad key is
        // passed over without costing the user the rights of the good one.
        QCOMPARE(testing::errorCodeOf([&] { rules_->checkRead("manager", "users/employee"); }), QString());
    }

    // Values compare by type as stored: the text "0555123456" is not the
    // number 555123456 and "00" is not false.
    void exactComparison_data() {
        writeColumns();
        const qlonglong asNumber = 555123456;
        QTest::newRow("manager retypes a store field within a role change")
            << "manager" << update("stores/s1", {{"employees.carrier", "employee"}, {"phone", asNumber}})
            << "permission-denied";
        QTest::newRow("manager retypes a user's field within a role change")
            << "manager" << update("users/carrier", {{"stores.s1", "employee"}, {"phone", asNumber}})
            << "permission-denied";
        QTest::newRow("user writes active as \"00\"")
            << "stranger" << merge("users/stranger", {{"active", "00"}}) << "permission-denied";
        QTest::newRow("user writes active as 0")
            << "stranger" << merge("users/stranger", {{"active", 0}}) << "permission-denied";
        QTest::newRow("user writes requestDelete as 0")
            << "stranger" << merge("users/stranger", {{"requestDelete", 0}}) << "permission-denied";
        QTest::newRow("new account starts active as \"\"")
            << "newcomer" << set("users/newcomer", {{"active", ""}}) << "permission-denied";
        QTest::newRow("new account starts leaving as 0")
            << "newcomer" << set("users/newcomer", {{"requestDelete", 0}}) << "permission-denied";
        // One side of a role change is never enough for a manager. The same update passes in
        // exactComparisonPairsBothSides, where the user's side is in the batch.
        QTest::newRow("manager's role change alone")
            << "manager" << update("stores/s1", {{"employees.carrier", "employee"}}) << "permission-denied";
        // Changing a type is no fault in itself: an admin may change the store's phone, so text
        // may become a number. Strict comparison matters where a field has to stay as it was.
        QTest::newRow("admin retypes a store field")
            << "admin" << update("stores/s1", {{"phone", asNumber}}) << "";
        QTest::newRow("user retypes own field")
            << "carrier" << update("users/carrier", {{"phone", asNumber}}) << "";
    }
    void exactComparison() { checkWriteRow(); }

    void exactComparisonPairsBothSides() {
        // The store side says "employee", the user side the same text; a
        // number on either side is no role.
        QCOMPARE(commitAs("manager", {update("stores/s1", {{"employees.carrier", "employee"}}),
                                      update("users/carrier", {{"stores.s1", "employee"}})}),
                 QString());
        // Written past the rules on purpose, because the reading side is tested here: the store
        // still says employee, the user's side now holds the number 3, and roleIn finds no role.
        store_->commit({update("users/employee", {{"stores.s1", 3}})});
        QCOMPARE(rules_->roleIn("employee", "s1"), std::nullopt);
    }

    // The guarded keys of one's own document keep their shape whatever the write.
    void ownKeysInOtherShapes_data() {
        // A wrong shape gives invalid-argument whoever writes it, even the admin on the store
        // document. permission-denied is kept for values of the right shape that the user may not
        // set.
        writeColumns();
        QTest::newRow("merge replaces stores by a text")
            << "stranger" << merge("users/stranger", {{"stores", "s1"}}) << "invalid-argument";
        QTest::newRow("set replaces the document with stores as a text")
            << "stranger" << set("users/stranger", {{"name", "S"}, {"stores", "s1"}}) << "invalid-argument";
        QTest::newRow("update replaces stores by a list")
            << "owner" << update("users/owner", {{"stores", QVariantList{"s1"}}}) << "invalid-argument";
        QTest::newRow("merge replaces invites by a number")
            << "guest" << merge("users/guest", {{"invites", 1}}) << "invalid-argument";
        QTest::newRow("new account with stores as a text")
            << "newcomer" << set("users/newcomer", {{"stores", "s1"}}) << "invalid-argument";
        QTest::newRow("admin saves the store's invites as a text")
            << "admin" << merge("stores/s1", {{"invites", "everyone"}}) << "invalid-argument";
        // Nothing here has a wrong shape. A set replaces the whole document, so leaving out stores
        // would end the owner's membership from one side, and that is refused for lack of rights.
        QTest::newRow("user drops own stores map")
            << "owner" << set("users/owner", {{"name", "O"}}) << "permission-denied";
        // A set that repeats the guarded values exactly as seeded changes just the name, so it
        // passes. Guarded fields are compared with what was stored; writing them again is not a
        // change.
        QTest::newRow("user keeps the maps while editing")
            << "owner"
            << set("users/owner", {{"name", "O"},
                                   {"phone", "0555123456"},
                                   {"active", true},
                                   {"stores", QVariantMap{{"s1", "owner"}}}})
            << "";
    }
    void ownKeysInOtherShapes() { checkWriteRow(); }

    // A caller without rights gets the same answer whether the document is there or not.
    void rightsBeforeExistence_data() {
        writeColumns();
        // The same write is used for two users: without rights the answer is permission-denied,
        // with rights it is not-found. Neither the missing document nor the precondition may show
        // through to the stranger.
        Write guardedMissing = update("stores/s1/products/gone", {{"name", "x"}});
        guardedMissing.precondition = {{"name", "x"}};
        QTest::newRow("stranger deletes a missing product")
            << "stranger" << erase("stores/s1/products/gone") << "permission-denied";
        QTest::newRow("stranger deletes a product")
            << "stranger" << erase("stores/s1/products/p1") << "permission-denied";
        QTest::newRow("stranger updates a missing product")
            << "stranger" << update("stores/s1/products/gone", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("stranger updates a product")
            << "stranger" << update("stores/s1/products/p1", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("stranger's precondition on a missing product")
            << "stranger" << guardedMissing << "permission-denied";
        QTest::newRow("stranger updates a missing store")
            << "stranger" << update("stores/s9", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("stranger updates a store")
            << "stranger" << update("stores/s1", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("member updates a missing user")
            << "employee" << update("users/ghost", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("member updates a stranger")
            << "employee" << update("users/stranger", {{"name", "x"}}) << "permission-denied";
        QTest::newRow("carrier deletes a missing request")
            << "carrier" << erase("stores/s1/requests/gone") << "permission-denied";
        // Deleting what is not there succeeds for a user with the right to delete, while updating
        // it gives not-found in the next row.
        QTest::newRow("admin deletes a missing product") << "admin" << erase("stores/s1/products/gone") << "";
        QTest::newRow("manager updates a missing product")
            << "manager" << update("stores/s1/products/gone", {{"name", "x"}}) << "not-found";
        QTest::newRow("manager's precondition on a missing product")
            << "manager" << guardedMissing << "not-found";
        // A user has rights over the document of the same uid even before it exists, and so may
        // learn that it is missing. Compare the employee's update of the same path above.
        QTest::newRow("user updates own missing document")
            << "ghost" << update("users/ghost", {{"name", "x"}}) << "not-found";
        // The user called owner owns s1 and has no tie to s5, so this is a caller without rights
        // like the others.
        QTest::newRow("owner updates own missing store")
            << "owner" << update("stores/s5", {{"name", "x"}}) << "permission-denied";
    }
    void rightsBeforeExistence() { checkWriteRow(); }

    void aStoreNamedBySelfIsMissingOnlyToItsNamer() {
        // The user's own document now names s5 while no such store exists. This is the halfway
        // state of creating a store, and it entitles that user alone to hear that the store is
        // missing.
        store_->commit({update("users/owner", {{"stores.s5", "owner"}})});
        QCOMPARE(commitAs("owner", {update("stores/s5", {{"name", "x"}})}), QStringLiteral("not-found"));
        QCOMPARE(commitAs("manager", {update("stores/s5", {{"name", "x"}})}),
                 QStringLiteral("permission-denied"));
    }

    void refusedWriteLeavesTheBatchUnwritten() {
        // The allowed write comes first on purpose: if writes took effect one by one, p2 would
        // remain after the refusal of the delete.
        QCOMPARE(commitAs("manager",
                          {set("stores/s1/products/p2", {{"name", "new"}}), erase("stores/s1/products/p1")}),
                 QStringLiteral("permission-denied"));
        QVERIFY(!store_->get("stores/s1/products/p2"));
        QVERIFY(store_->get("stores/s1/products/p1"));
    }

    void creatingAStoreTakesTheUserThenTheStore() {
        // The steps are separate commits and their order matters. The user's claim on the unused
        // id s2 comes first, and it decides who may create the store document afterwards.
        QCOMPARE(commitAs("stranger", {update("users/stranger", {{"stores.s2", "owner"}})}), QString());
        // The employee names itself correctly as owner in the store but has no claim on s2 in its
        // own document, so it cannot take over an id that another user has claimed.
        QCOMPARE(
            commitAs("employee", {set("stores/s2", {{"name", "Mine"},
                                                    {"employees", QVariantMap{{"employee", "owner"}}}})}),
            QStringLiteral("permission-denied"));
        // The right user, but the new store brings another member along. A store starts with its
        // creator as the sole member; the attempt below without the second entry passes.
        QCOMPARE(commitAs("stranger",
                          {set("stores/s2",
                               {{"name", "Mine"},
                                {"employees", QVariantMap{{"stranger", "owner"}, {"employee", "admin"}}}})}),
                 QStringLiteral("permission-denied"));
        QCOMPARE(
            commitAs("stranger", {set("stores/s2", {{"name", "Mine"},
                                                    {"employees", QVariantMap{{"stranger", "owner"}}}})}),
            QString());
        QCOMPARE(rules_->roleIn("stranger", "s2"), std::optional(AccessRules::Role::Owner));
    }

    // The entry of a store's map for a user, and of the user's matching map for the store.
    QVariant entry(const QString& path, const QString& map, const QString& key) {
        // A missing document, map or key all give an invalid QVariant, so callers can compare with
        // QVariant() to say that an entry is gone.
        const auto stored = store_->get(path);
        return stored ? backend::ValueCodec::decodeDocument(stored->data).value(map).toMap().value(key)
                      : QVariant();
    }

    // One member's change as the roles service batches it: "remove", a role
    // name for a member, "invite:" and a role for an invitation; "store only:",
    // "user only:" and "disagree:" break the pairing of the two sides.
    static engine::db::Batch membershipBatch(const QString& target, const QString& change) {
        // A marker value that makes the update remove the key instead of storing something under
        // it.
        const QVariant deleted = QVariant::fromValue(engine::FieldValue::deleteField());
        // Removal clears the member entry and the invitation on both sides without asking which of
        // them exists, so one batch serves members and invitees alike.
        if (change == "remove")
            return {update("stores/s1", {{"employees." + target, deleted}, {"invites." + target, deleted}}),
                    update("users/" + target, {{"stores.s1", deleted}, {"invites.s1", deleted}})};
        // Takes what follows the last colon: "invite:carrier" gives "carrier", "store
        // only:employee" gives "employee", and a plain "manager" has no colon and is taken whole.
        const QString role = change.section(':', -1);
        if (change.startsWith("invite:"))
            return {update("stores/s1", {{"invites." + target, role}}),
                    update("users/" + target, {{"invites.s1", role}})};
        const Write storeSide = update("stores/s1", {{"employees." + target, role}});
        const Write userSide = update("users/" + target, {{"stores.s1", role}});
        if (change.startsWith("store only:")) return {storeSide};
        if (change.startsWith("user only:")) return {userSide};
        // The store's side gets the role from the change and the user's side is fixed to admin, so
        // "disagree:employee" writes employee on one side and admin on the other.
        if (change.startsWith("disagree:"))
            return {storeSide, update("users/" + target, {{"stores.s1", "admin"}})};
        return {storeSide, userSide};
    }

    void membershipChanges_data() {
        // "", or "name:role" on both sides, as a member or after "+" as an invitee
        QTest::addColumn<QString>("extraMember");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("owner gives admin the manager role") << ""
                                                            << "owner"
                                                            << "admin"
                                                            << "manager" << true;
        QTest::newRow("admin demotes a manager") << ""
                                                 << "admin"
                                                 << "manager"
                                                 << "employee" << true;
        // The role given may equal the actor's own. The role the target holds now has to be lower,
        // which the row of the manager's peer shows: two managers cannot change each other.
        QTest::newRow("manager promotes up to own role") << ""
                                                         << "manager"
                                                         << "carrier"
                                                         << "manager" << true;
        QTest::newRow("owner makes an admin owner") << ""
                                                    << "owner"
                                                    << "admin"
                                                    << "owner" << true;
        QTest::newRow("admin makes someone owner") << ""
                                                   << "admin"
                                                   << "employee"
                                                   << "owner" << false;
        QTest::newRow("manager promotes above own role") << ""
                                                         << "manager"
                                                         << "employee"
                                                         << "admin" << false;
        QTest::newRow("manager changes a higher role") << ""
                                                       << "manager"
                                                       << "admin"
                                                       << "employee" << false;
        QTest::newRow("manager changes a peer") << "manager2:manager"
                                                << "manager"
                                                << "manager2"
                                                << "employee" << false;
        QTest::newRow("employee changes a carrier") << ""
                                                    << "employee"
                                                    << "carrier"
                                                    << "client" << false;
        QTest::newRow("stranger changes a role") << ""
                                                 << "stranger"
                                                 << "carrier"
                                                 << "client" << false;
        QTest::newRow("pretender changes a role") << ""
                                                  << "pretender"
                                                  << "carrier"
                                                  << "client" << false;
        QTest::newRow("admin demotes self") << ""
                                            << "admin"
                                            << "admin"
                                            << "manager" << false;
        QTest::newRow("only owner demotes self") << ""
                                                 << "owner"
                                                 << "owner"
                                                 << "admin" << false;
        // A second owner makes no difference. Nobody changes their own role this way, not just the
        // last owner, and the next row shows that owners cannot demote each other either.
        QTest::newRow("one of two owners demotes self") << "owner2:owner"
                                                        << "owner"
                                                        << "owner"
                                                        << "admin" << false;
        QTest::newRow("owner demotes the other owner") << "owner2:owner"
                                                       << "owner"
                                                       << "owner2"
                                                       << "admin" << false;
        QTest::newRow("not a role") << ""
                                    << "owner"
                                    << "carrier"
                                    << "king" << false;
        QTest::newRow("invitation lowered") << ""
                                            << "manager"
                                            << "guest"
                                            << "invite:carrier" << true;
        QTest::newRow("invitation raised to own role") << ""
                                                       << "manager"
                                                       << "guest"
                                                       << "invite:manager" << true;
        QTest::newRow("invitation raised above own role") << ""
                                                          << "manager"
                                                          << "guest"
                                                          << "invite:admin" << false;
        // The target's present invitation counts as much as the new one. guest2 is invited as
        // admin, above the manager, so even lowering the invitation to employee is refused.
        QTest::newRow("invitation of a higher role changed") << "+guest2:admin"
                                                             << "manager"
                                                             << "guest2"
                                                             << "invite:employee" << false;
        // stranger has no invitation to change. These writes can alter an invitation that exists,
        // but they cannot create one, not even for the owner. Likewise the next row cannot add a
        // member who has no entry yet.
        QTest::newRow("invitation made without a token") << ""
                                                         << "owner"
                                                         << "stranger"
                                                         << "invite:employee" << false;
        QTest::newRow("member added without an invitation") << ""
                                                            << "owner"
                                                            << "stranger"
                                                            << "employee" << false;
        QTest::newRow("manager removes an employee") << ""
                                                     << "manager"
                                                     << "employee"
                                                     << "remove" << true;
        QTest::newRow("manager removes an invitee") << ""
                                                    << "manager"
                                                    << "guest"
                                                    << "remove" << true;
        QTest::newRow("owner removes an admin") << ""
                                                << "owner"
                                                << "admin"
                                                << "remove" << true;
        QTest::newRow("manager removes self") << ""
                                              << "manager"
                                              << "manager"
                                              << "remove" << false;
        QTest::newRow("only owner removes self") << ""
                                                 << "owner"
                                                 << "owner"
                                                 << "remove" << false;
        QTest::newRow("manager removes a peer") << "manager2:manager"
                                                << "manager"
                                                << "manager2"
                                                << "remove" << false;
        QTest::newRow("manager removes an admin") << ""
                                                  << "manager"
                                                  << "admin"
                                                  << "remove" << false;
        QTest::newRow("admin removes the only owner") << ""
                                                      << "admin"
                                                      << "owner"
                                                      << "remove" << false;
        QTest::newRow("owner removes the other owner") << "owner2:owner"
                                                       << "owner"
                                                       << "owner2"
                                                       << "remove" << false;
        QTest::newRow("employee removes a carrier") << ""
                                                    << "employee"
                                                    << "carrier"
                                                    << "remove" << false;
        // The owner may move a carrier to employee when both sides are written alike. This row and
        // the two after it break just the pairing, so the refusal can come from nothing else.
        QTest::newRow("store side only") << ""
                                         << "owner"
                                         << "carrier"
                                         << "store only:employee" << false;
        QTest::newRow("user side only") << ""
                                        << "owner"
                                        << "carrier"
                                        << "user only:employee" << false;
        QTest::newRow("sides disagree") << ""
                                        << "owner"
                                        << "carrier"
                                        << "disagree:employee" << false;
    }
    void membershipChanges() {
        QFETCH(QString, extraMember);
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, change);
        QFETCH(bool, allowed);
        // The text is split into a name and a role, with a leading "+" for an invitation:
        // "+guest2:admin" gives guest2, invited as admin, and "manager2:manager" gives a member.
        // Both sides are written without the rules, since adding a person is itself refused to the
        // actors here.
        if (!extraMember.isEmpty()) {
            const bool invited = extraMember.startsWith('+');
            const QString name = extraMember.section(':', 0, 0).remove('+');
            const QString role = extraMember.section(':', 1);
            store_->commit(
                {update("stores/s1", {{(invited ? "invites." : "employees.") + name, role}}),
                 set("users/" + name, {{invited ? "invites" : "stores", QVariantMap{{"s1", role}}}})});
        }
        // Taken after the extra member is in place, so the comparison further down covers the
        // actor's batch and nothing else.
        const auto storeBefore = store_->get("stores/s1");
        const auto userBefore = store_->get("users/" + target);

        QCOMPARE(commitAs(actor, membershipBatch(target, change)),
                 allowed ? QString() : QStringLiteral("permission-denied"));
        if (!allowed) {
            // The whole stored documents are compared, so a refused batch that had changed one
            // side, or an unrelated field, would be noticed.
            QCOMPARE(store_->get("stores/s1"), storeBefore);
            QCOMPARE(store_->get("users/" + target), userBefore);
            return;
        }
        // For a removal the expected role is an invalid QVariant, which is what entry returns for
        // a missing key, so the same two comparisons serve changes and removals.
        const QVariant role = change == "remove" ? QVariant() : QVariant(change.section(':', -1));
        const bool invitation = change.startsWith("invite:");
        QCOMPARE(entry("stores/s1", invitation ? "invites" : "employees", target), role);
        QCOMPARE(entry("users/" + target, invitation ? "invites" : "stores", "s1"), role);
        // The comparisons above looked at employees and stores, as a removal is not an invitation.
        // The invitation entries need their own look, and for guest they are the ones that
        // existed.
        if (change == "remove") {
            QVERIFY(!entry("stores/s1", "invites", target).isValid());
            QVERIFY(!entry("users/" + target, "invites", "s1").isValid());
        }
    }

    // A refused batch leaves nothing behind for the next one to lean on.
    void aRefusedBatchPairsNothingLater() {
        // The first two writes form a valid pair and the third is allowed to a manager. The delete
        // at the end causes the refusal, after the rules have already been shown a complete role
        // change.
        QCOMPARE(commitAs("manager",
                          {update("stores/s1", {{"employees.carrier", "employee"}}),
                           update("users/carrier", {{"stores.s1", "employee"}}),
                           set("stores/s1/products/p1", {{"name", "x"}}), erase("stores/s1/products/p1")}),
                 QStringLiteral("permission-denied"));
        // This is the user's side alone. If the rules still remembered the store's side from the
        // refused batch, the two would pass for a pair.
        QCOMPARE(commitAs("manager", {update("users/carrier", {{"stores.s1", "employee"}})}),
                 QStringLiteral("permission-denied"));
        QCOMPARE(rules_->roleIn("carrier", "s1"), std::optional(AccessRules::Role::Carrier));
    }

    // Odd documents neither stop their author's removal nor the store's deletion.
    void oddButStoredDocumentsLeaveWithTheirStore() {
        // Both odd documents are as large or as deep as the rules permit, so they are stored
        // through commitAs like any user's writes. The removal and the deletion that follow have
        // to cope with them.
        QCOMPARE(commitAs("employee", {merge("users/employee", nested(20, false))}), QString());
        QCOMPARE(
            commitAs("manager", {set("stores/s1/products/deep", nested(20, true)),
                                 set("stores/s1/products/big", {{"blob", QByteArray((1 << 20) - 11, 'x')}})}),
            QString());
        // This batch updates users/employee, the document that now nests 20 levels deep, so the
        // manager's removal of its author must not fail on that content.
        QCOMPARE(commitAs("manager", membershipBatch("employee", "remove")), QString());
        backend::FileStore files(dir_.path(), *store_);
        backend::StoreDeletion(*store_, files).deleteStore("owner", "s1");
        QVERIFY(!store_->get("stores/s1"));
        QVERIFY(!store_->get("stores/s1/products/deep"));
        QVERIFY(!store_->get("stores/s1/products/big"));
        // Deleting the store also has to clear the members' side: the admin's own document no
        // longer names s1.
        QCOMPARE(entry("users/admin", "stores", "s1"), QVariant());
    }

    void listenersLoseWhatTheyMayNoLongerRead() {
        backend::LiveListeners listeners(*store_);
        QStringList errors;
        int snapshots = 0;
        const Query products{"stores/s1/products", {}, {}, {}, {}, {}};
        // The last callback repeats the check of the employee's rights, so the listener can be
        // tested again after a commit. The count of 1 right below shows that the first snapshot is
        // delivered within this call.
        listeners.addQuery(
            1, products, [&](const engine::db::QuerySnapshot&) { ++snapshots; },
            [&](const std::exception_ptr&) { errors << "ended"; },
            [&] { rules_->checkQuery("employee", products, false); });
        QCOMPARE(snapshots, 1);
        // The membership operation removes the employee from both sides.
        listeners.afterCommit(store_->commit(
            {update("stores/s1",
                    {{"employees.employee", QVariant::fromValue(engine::FieldValue::deleteField())}}),
             update("users/employee",
                    {{"stores.s1", QVariant::fromValue(engine::FieldValue::deleteField())}})}));
        // The commit touched no product, yet the listener ended: losing the role is enough. It is
        // told once through its error callback and then dropped.
        QCOMPARE(errors, QStringList({"ended"}));
        QCOMPARE(listeners.size(), std::size_t(0));
        // This product matches the query and would have given a second snapshot, so the unchanged
        // count proves that nothing more reaches the removed employee.
        listeners.afterCommit(store_->commit({set("stores/s1/products/p5", {{"name", "later"}})}));
        QCOMPARE(snapshots, 1);
    }
};

// Runs the private slots as tests under a QCoreApplication, so no display is needed. The include
// below brings in the code that moc generates for a Q_OBJECT class declared in a .cpp file, and it
// has to follow the class.
QTEST_GUILESS_MAIN(AccessRulesTest)
#include "tst_access_rules.moc"
