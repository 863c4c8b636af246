/*
 * Drives the functions server over real HTTP on the loopback address and checks both its answers
 * and what it leaves in the database and files folder. init() signs up two users, seeds the stores
 * and then starts the server on the same folder and database file that the test's own stores use,
 * so each side sees what the other wrote. They share one settable clock, which lets a test age
 * tokens and invitations. The invitation tests fetch their tokens over HTTP but commit the joining
 * batch straight through the access rules.
 */
#include <httplib.h>

#include <QtTest>
#include <atomic>
#include <barrier>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/backend/writes.h"
#include "tests/support/fixed_reply_server.h"

#include "backend/access_rules.h"
#include "backend/accounts/account_store.h"
#include "backend/deployment_settings.h"
#include "backend/file_store.h"
#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/store_invitations.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/field_value.h"
#include "engine/values/timestamp.h"
#include "tests/support/quick_password_cost.h"

using backend::AccountStore;
using backend::DeploymentSettings;
using backend::DocumentStore;
using backend::FileStore;
using backend::FunctionsServer;
using backend::SqliteDocumentStore;
using testing::set;

namespace {

// Dereferences the result, so a response has to have arrived. A body that is no JSON object gives
// an empty object, and the comparison that follows then fails by value.
QJsonObject jsonOf(const httplib::Result& result) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
}

std::string jsonText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

// A store "s1" owned by a signed-up member, with three products (one
// without a stock value) and a product of another store that must not
// count; a stranger who is signed up but belongs to no store.
class FunctionsServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // In seconds. Atomic, because the server's threads read it through clock() while a test moves
    // it.
    std::atomic<qint64> now_ = 1'750'000'000;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<DocumentStore> documents_;
    std::unique_ptr<FunctionsServer> server_;
    // Both tokens are issued in init() at the starting time and are not renewed when a test moves
    // the clock or changes the password.
    QString memberToken_;
    QString strangerToken_;

    // Loads now_ at each call, so a change also reaches the account store, the servers and the
    // rules that were built earlier.
    AccountStore::Clock clock() {
        return [this] { return now_.load(); };
    }
    // Each call builds another server on the same data. When a test assigns the result to server_,
    // the new server is already constructed before the old one is destroyed.
    std::unique_ptr<FunctionsServer> startServer(const DeploymentSettings& settings = {}) {
        return std::make_unique<FunctionsServer>(dir_->path(), dir_->filePath("db.sqlite"), settings,
                                                 clock());
    }
    // Makes a new client, and so a new connection, for each request. The port is read at that
    // moment, which keeps it right after server_ was replaced.
    httplib::Client client() const { return httplib::Client("127.0.0.1", server_->port()); }

    httplib::Result post(const char* path, const QString& token, const std::string& body) {
        httplib::Headers headers;
        // A null token leaves the header out. An empty string that is not null would still send
        // "Bearer " with nothing after it.
        if (!token.isNull()) headers.emplace("Authorization", "Bearer " + token.toStdString());
        return client().Post(path, headers, body, "application/json");
    }
    httplib::Result get(const char* path, const QString& token) {
        httplib::Headers headers;
        if (!token.isNull()) headers.emplace("Authorization", "Bearer " + token.toStdString());
        return client().Get(path, headers);
    }

    // The token a refusal case calls with; "expired" moves the clock past the member's token.
    QString tokenOf(const QString& caller, const QTemporaryDir& otherFolder) {
        if (caller == "garbage") return "not.a.token";
        // A complete account store in another folder, with the member's own address and password.
        // The token is well formed, but this server's accounts did not issue it.
        if (caller == "foreign")
            return AccountStore(otherFolder.path(), AccountStore::systemClock, testing::quickPasswordCost())
                .signUp("amel@feustop.dz", "secret1")
                .idToken;
        if (caller == "expired") {
            // One second past the lifetime. Both tokens from init() are that old now, but a
            // sign-in after this step gives one that is valid at the new time.
            now_ += AccountStore::identityTokenLifetime + 1;
            return memberToken_;
        }
        if (caller == "stranger") return strangerToken_;
        if (caller == "member") return memberToken_;
        // Any other name ends here, "none" among them: the null string makes post() send no
        // Authorization header.
        return {};
    }

    // Signs up a member of "s1" with the role on both sides, as the membership operations leave it.
    QString signUpMember(const QString& email, const QString& role) {
        // The password is fixed, so a test can sign the member in again with it to learn the uid.
        const auto session = accounts_->signUp(email, "secret9");
        // Reads the whole map, adds one user and writes it back, so the members already listed
        // keep their roles.
        QVariantMap employees = document("stores/s1")->value("employees").toMap();
        employees.insert(session.uid, role);
        documents_->commit({testing::merge("stores/s1", {{"employees", employees}}),
                            set("users/" + session.uid, {{"stores", QVariantMap{{"s1", role}}}})});
        return session.idToken;
    }

    // Returns nullopt for a document that does not exist. It reads the database at the time of the
    // call, so it shows what the server has committed up to then.
    std::optional<QVariantMap> document(const QString& path) {
        const auto stored = documents_->get(path);
        if (!stored) return std::nullopt;
        return backend::ValueCodec::decodeDocument(stored->data);
    }

    // Checks the token against the current now_, so it has to be called before the clock passes
    // the token's lifetime.
    QString uidOf(const QString& idToken) const { return accounts_->verifyToken(idToken, now_).uid; }

    // The token an invitation answer carries, or "" when refused.
    QString inviteToken(const QString& idToken, const QString& storeId, const QString& role) {
        // A failed connection gives the empty string too, the same as a refusal.
        const auto result = post("/create_invite", idToken, jsonText({{"storeId", storeId}, {"role", role}}));
        return result && result->status == 200 ? jsonOf(result).value("token").toString() : QString();
    }

    // Commits as the user with the back end's rules; "" when allowed, else the error code.
    QString commitAs(const QString& uid, const engine::db::Batch& batch) {
        // Built anew for each commit, on the shared clock, so the rules judge expiry at the time a
        // test has set.
        backend::AccessRules rules(*documents_, {}, clock());
        return testing::errorCodeOf([&] {
            // What beginBatch() returns is what gets committed, and it need not equal the batch
            // passed in. checkWrite() then sees a write with the document before and after it, and
            // finishBatch() ends the check. An error thrown on the way becomes the returned code.
            documents_->commit(
                rules.beginBatch(uid, batch),
                [&](const engine::db::Write& write, const auto& before, const auto& after) {
                    rules.checkWrite(uid, write, before, after);
                },
                [&] { rules.finishBatch(); });
        });
    }

    // The user's own batch that records an invitation ("invites") or joins at once
    // ("employees"), carrying the token when there is one.
    static engine::db::Batch joinBatch(const QString& uid, const QString& storeId, const QString& role,
                                       const QString& token, const QString& map) {
        // A marker, not a value to store: the update removes the field whose key carries it.
        const QVariant deleted = QVariant::fromValue(engine::FieldValue::deleteField());
        QVariantMap userSide, storeSide;
        if (map == "invites") {
            // A dotted key addresses one entry inside a map, so the user's other stores and the
            // store's other users are left alone.
            userSide = {{"invites." + storeId, role}};
            storeSide = {{"invites." + uid, role}};
        } else {
            // Joining also clears the invitation on both sides. The deletion has to go through
            // when none was recorded, as when someone joins at once with a token.
            userSide = {{"stores." + storeId, role}, {"invites." + storeId, deleted}};
            storeSide = {{"employees." + uid, role}, {"invites." + uid, deleted}};
        }
        // The token travels on the user's side only. With a null token the key is missing, which
        // is how both a crafted link and the acceptance of a recorded invitation look.
        if (!token.isNull()) userSide.insert("inviteToken", token);
        return {testing::update("users/" + uid, userSide), testing::update("stores/" + storeId, storeSide)};
    }

    // Works like post() with the path fixed, including the rule for a null token.
    httplib::Result postStockValue(const QString& token, const std::string& body) {
        httplib::Headers headers;
        if (!token.isNull()) headers.emplace("Authorization", "Bearer " + token.toStdString());
        return client().Post("/stockValue", headers, body, "application/json");
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        accounts_ = std::make_unique<AccountStore>(dir_->path(), clock(), testing::quickPasswordCost());
        // The accounts come before the documents, because the seed below needs the member's uid.
        const auto member = accounts_->signUp("amel@feustop.dz", "secret1");
        memberToken_ = member.idToken;
        strangerToken_ = accounts_->signUp("sami@feustop.dz", "secret2").idToken;

        documents_ = std::make_unique<SqliteDocumentStore>(dir_->filePath("db.sqlite"));
        // The stockValue fields of s1 are a real, a whole number and a missing one: 1200.5 + 300
        // gives the 1500.5 the tests expect, while all three products count. s2 is a store without
        // products, and s9 has a product but no store document.
        documents_->commit(
            {set("stores/s1", {{"name", "Feu Stop"}, {"employees", QVariantMap{{member.uid, "owner"}}}}),
             set("stores/s2", {{"name", "Empty"}, {"employees", QVariantMap{{member.uid, "owner"}}}}),
             set("users/" + member.uid, {{"stores", QVariantMap{{"s1", "owner"}, {"s2", "owner"}}}}),
             set("stores/s1/products/p1", {{"name", "ABC 6kg"}, {"stockValue", 1200.5}}),
             set("stores/s1/products/p2", {{"name", "CO2 2kg"}, {"stockValue", qlonglong(300)}}),
             set("stores/s1/products/p3", {{"name", "Bracket"}}),
             set("stores/s9/products/p1", {{"name", "Other"}, {"stockValue", 999.0}})});
        // Started last, when the folder and the database already hold the seed.
        server_ = startServer();
    }
    // Runs init() backwards: the server stops first, then the stores close, and dir_ goes last
    // because destroying it deletes the folder their files lie in.
    void cleanup() {
        server_.reset();
        documents_.reset();
        accounts_.reset();
        dir_.reset();
    }

    void remoteConfigServesTheDeploymentsSettings_data() {
        QTest::addColumn<QString>("senderUrl");
        QTest::addColumn<QString>("served");
        QTest::newRow("own sender address") << "https://sms.example.dz"
                                            << "https://sms.example.dz";
        // BASE stands for an address known only once the server runs; the test puts baseUrl() in
        // its place.
        QTest::newRow("no sender address: the embedded service") << ""
                                                                 << "BASE";
    }
    void remoteConfigServesTheDeploymentsSettings() {
        QFETCH(QString, senderUrl);
        QFETCH(QString, served);
        DeploymentSettings settings;
        settings.remoteSettings["sms_price"] = "12.5";
        settings.remoteSettings["sms_sender_url"] = senderUrl;
        // The answer is compared as a whole object, so this key would fail the test if it were
        // served.
        settings.remoteSettings["not_served"] = "x";
        // Settings are handed over at construction, so the server from init() has to be replaced.
        server_ = startServer(settings);
        if (served == "BASE") served = server_->baseUrl();
        // Sent without a token: the configuration is open to callers who have not signed in.
        const auto result = client().Get("/fetch_remote_config");
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const auto entry = [](const QString& value) {
            return QJsonObject{{"defaultValue", QJsonObject{{"value", value}}}};
        };
        // The test sets no version, yet the answer carries one. The price stays text and is not
        // turned into a number.
        QCOMPARE(jsonOf(result), (QJsonObject{{"version", entry("1.0.0+10")},
                                              {"sms_price", entry("12.5")},
                                              {"sms_sender_url", entry(served)}}));
    }

    void stockValueSumsTheStoresProducts_data() {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<double>("stockValue");
        QTest::addColumn<int>("count");
        QTest::newRow("products, one without a value") << "s1" << 1500.5 << 3;
        // A store without products is an ordinary answer with zeros, not an error.
        QTest::newRow("no products") << "s2" << 0.0 << 0;
        // Each figure in cents, added exactly: 0.10 + 0.20 + 33.33 (33.325 rounded half away from zero).
        QTest::newRow("added in decimal") << "s3" << 33.63 << 3;
    }
    void stockValueSumsTheStoresProducts() {
        QFETCH(QString, storeId);
        QFETCH(double, stockValue);
        QFETCH(int, count);
        // A store whose figures a sum of reals gets wrong (33.625, or 0.30000000000000004 for the first two).
        const QString uid = uidOf(memberToken_);
        // s3 is written for each row, so the rows for s1 and s2 also show that its figures are not
        // counted elsewhere. The merge adds s3 to the user's stores and leaves s1 and s2, which
        // the other rows need.
        documents_->commit(
            {set("stores/s3", {{"name", "Odd cents"}, {"employees", QVariantMap{{uid, "owner"}}}}),
             testing::merge("users/" + uid, {{"stores", QVariantMap{{"s3", "owner"}}}}),
             set("stores/s3/products/p1", {{"stockValue", 0.1}}),
             set("stores/s3/products/p2", {{"stockValue", 0.2}}),
             set("stores/s3/products/p3", {{"stockValue", 33.325}})});
        const auto result = postStockValue(
            memberToken_, QJsonDocument(QJsonObject{{"storeId", storeId}}).toJson().toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        QCOMPARE(jsonOf(result), (QJsonObject{{"stockValue", stockValue}, {"count", count}}));
    }

    // The figure is the products' worth: only roles that may read products get it.
    void stockValueAnswersThoseWhoMayReadProducts_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        QTest::newRow("admin") << "admin" << 200;
        QTest::newRow("manager") << "manager" << 200;
        QTest::newRow("employee") << "employee" << 200;
        QTest::newRow("carrier") << "carrier" << 403;
        QTest::newRow("client") << "client" << 403;
    }
    void stockValueAnswersThoseWhoMayReadProducts() {
        QFETCH(QString, role);
        QFETCH(int, status);
        const QString token = signUpMember(role + "@feustop.dz", role);
        const auto result = postStockValue(token, R"({"storeId": "s1"})");
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const QJsonObject answer = jsonOf(result);
        if (status == 200) {
            // The same figures that the owner gets: a role decides whether there is an answer, not
            // how much is in it.
            QCOMPARE(answer, (QJsonObject{{"stockValue", 1500.5}, {"count", 3}}));
        } else {
            // A refusal repeats the status in its body and adds a message, but gives neither the
            // sum nor the count.
            QCOMPARE(answer.value("code").toInt(), status);
            QVERIFY(!answer.value("message").toString().isEmpty());
            QVERIFY(!answer.contains("stockValue") && !answer.contains("count"));
        }
    }

    void stockValueRefusals_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray s1 = R"({"storeId": "s1"})";
        // Missing, garbage, foreign and expired tokens answer 403, the same as a known user
        // without the right; no separate status marks a missing sign-in.
        QTest::newRow("no token") << "none" << s1 << 403;
        QTest::newRow("garbage token") << "garbage" << s1 << 403;
        QTest::newRow("token of another key") << "foreign" << s1 << 403;
        QTest::newRow("expired token") << "expired" << s1 << 403;
        QTest::newRow("not a member") << "stranger" << s1 << 403;
        // s9 has a product in the database, but the member's document does not name that store.
        QTest::newRow("a store the member is not in")
            << "member" << QByteArray(R"({"storeId": "s9"})") << 403;
        // The raw literal ends at the parenthesis, so the body stops after the colon, with no
        // value and no closing brace.
        QTest::newRow("malformed JSON") << "member" << QByteArray(R"({"storeId": )") << 400;
        QTest::newRow("not an object") << "member" << QByteArray(R"(["s1"])") << 400;
        // This address wants storeId, while /delete_store wants store_id; each spelling is wrong
        // for the other.
        QTest::newRow("no storeId") << "member" << QByteArray(R"({"store_id": "s1"})") << 400;
        QTest::newRow("storeId not text") << "member" << QByteArray(R"({"storeId": 1})") << 400;
        // The answer is 400 and not 403, so an id's form is judged before membership. With its
        // slashes this one would name a product's document instead of a store's.
        QTest::newRow("storeId with a slash")
            << "member" << QByteArray(R"({"storeId": "s1/products/p1"})") << 400;
    }
    void stockValueRefusals() {
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Used by the "foreign" caller alone. It has to be another folder than dir_, or the token
        // would come from this server's own accounts.
        QTemporaryDir otherFolder;
        const QString token = tokenOf(caller, otherFolder);

        const auto result = postStockValue(token, body.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const QJsonObject answer = jsonOf(result);
        QCOMPARE(answer.value("code").toInt(), status);
        QVERIFY(!answer.value("message").toString().isEmpty());
        QVERIFY(!answer.contains("stockValue"));
    }

    void tokensIssuedBeforeTheSessionsEndedAreRefused() {
        const std::string s1 = R"({"storeId": "s1"})";
        // Shows that the token works to begin with, so the later refusal is not due to the token
        // or the request itself.
        QCOMPARE(postStockValue(memberToken_, s1)->status, 200);
        const QString uid = uidOf(memberToken_);
        // Moves off the second in which the old token was issued. Without this step it would bear
        // the same second as the password change, just like the fresh token below, which is
        // accepted.
        now_ += 60;
        accounts_->reauthenticate(uid, "amel@feustop.dz", "secret1");
        accounts_->updatePassword(uid, "secret1-changed");
        const auto refused = postStockValue(memberToken_, s1);
        QCOMPARE(refused->status, 403);
        QVERIFY(!jsonOf(refused).contains("stockValue"));
        // Signed in again in the same second: the new token is good.
        const QString fresh = accounts_->signIn("amel@feustop.dz", "secret1-changed").idToken;
        QCOMPARE(postStockValue(fresh, s1)->status, 200);
    }

    void invitationTokensUpToTheInvitersRole_data() {
        QTest::addColumn<QString>("inviterRole");  // "" for the stranger, "none" for no identity token
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        QTest::newRow("owner offers admin") << "owner"
                                            << "s1"
                                            << "admin" << 200;
        QTest::newRow("owner offers owner") << "owner"
                                            << "s1"
                                            << "owner" << 200;
        // One's own role is the limit and is included: a manager may offer manager, but not admin
        // as in the next row.
        QTest::newRow("manager offers manager") << "manager"
                                                << "s1"
                                                << "manager" << 200;
        QTest::newRow("manager offers admin") << "manager"
                                              << "s1"
                                              << "admin" << 403;
        QTest::newRow("admin offers owner") << "admin"
                                            << "s1"
                                            << "owner" << 403;
        QTest::newRow("employee offers client") << "employee"
                                                << "s1"
                                                << "client" << 403;
        QTest::newRow("stranger offers client") << ""
                                                << "s1"
                                                << "client" << 403;
        QTest::newRow("no identity token") << "none"
                                           << "s1"
                                           << "client" << 403;
        QTest::newRow("another store") << "owner"
                                       << "s9"
                                       << "client" << 403;
        // An unknown role or an empty store id makes the request itself wrong, hence 400; the rows
        // above fail for want of a right, hence 403.
        QTest::newRow("no such role") << "owner"
                                      << "s1"
                                      << "king" << 400;
        QTest::newRow("no store") << "owner"
                                  << ""
                                  << "client" << 400;
    }
    void invitationTokensUpToTheInvitersRole() {
        QFETCH(QString, inviterRole);
        QFETCH(QString, storeId);
        QFETCH(QString, role);
        QFETCH(int, status);
        // The conditions are tried in order, and only the last branch signs up a new member. The
        // owner and stranger rows use the accounts from init().
        const QString idToken = inviterRole == "owner"  ? memberToken_
                                : inviterRole == "none" ? QString()
                                : inviterRole.isEmpty() ? strangerToken_
                                                        : signUpMember("inviter@feustop.dz", inviterRole);
        const auto result = post("/create_invite", idToken, jsonText({{"storeId", storeId}, {"role", role}}));
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const QString token = jsonOf(result).value("token").toString();
        // Checks both directions at once: a granted request must bring a token, and a refused one
        // must not.
        QCOMPARE(token.isEmpty(), status != 200);
        if (status != 200) return;
        // Seven days are 604800 seconds. The test's clock does not move by itself, so the time can
        // be compared exactly.
        QCOMPARE(jsonOf(result).value("expires").toInteger(), now_ + 7 * 24 * 60 * 60);
        // Only a hash is kept: the stored invitation never holds the token itself.
        const auto stored = documents_->get(backend::StoreInvitations::documentPathOf(token));
        // The document's path is computed from the token, so it can be found again without a
        // search.
        QVERIFY(stored);
        QVERIFY(!stored->data.contains(token.toLatin1()));
        QCOMPARE(backend::ValueCodec::decodeDocument(stored->data).value("role"), QVariant(role));
    }

    // The stranger follows a link made by the owner for "manager" in s1.
    void invitationsNeedALiveTokenForTheirStoreAndRole_data() {
        QTest::addColumn<QString>("token");  // "issued", "forged", "none", "expired", "spent"
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("map");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("recorded with its token") << "issued"
                                                 << "s1"
                                                 << "manager"
                                                 << "invites" << true;
        QTest::newRow("joined at once with its token") << "issued"
                                                       << "s1"
                                                       << "manager"
                                                       << "employees" << true;
        // The token was made for manager, and the role has to match exactly: owner is refused here
        // and the lower employee in the next row.
        QTest::newRow("another role") << "issued"
                                      << "s1"
                                      << "owner"
                                      << "employees" << false;
        QTest::newRow("a lower role") << "issued"
                                      << "s1"
                                      << "employee"
                                      << "invites" << false;
        // The inviter owns s2 as well, so the refusal comes from the store the token was made for
        // and not from the inviter's rights.
        QTest::newRow("another store") << "issued"
                                       << "s2"
                                       << "manager"
                                       << "invites" << false;
        QTest::newRow("forged token") << "forged"
                                      << "s1"
                                      << "manager"
                                      << "invites" << false;
        QTest::newRow("crafted link for owner") << "none"
                                                << "s1"
                                                << "owner"
                                                << "invites" << false;
        QTest::newRow("joined without a token") << "none"
                                                << "s1"
                                                << "manager"
                                                << "employees" << false;
        QTest::newRow("expired token") << "expired"
                                       << "s1"
                                       << "manager"
                                       << "invites" << false;
        QTest::newRow("token used by someone else") << "spent"
                                                    << "s1"
                                                    << "manager"
                                                    << "invites" << false;
    }
    void invitationsNeedALiveTokenForTheirStoreAndRole() {
        QFETCH(QString, token);
        QFETCH(QString, storeId);
        QFETCH(QString, role);
        QFETCH(QString, map);
        QFETCH(bool, allowed);
        // Issued in each row, also where the batch will not carry it, so a row without a token
        // fails although an invitation is open.
        const QString issued = inviteToken(memberToken_, "s1", "manager");
        QVERIFY(!issued.isEmpty());
        const QString stranger = uidOf(strangerToken_);
        // init() writes no document for the stranger, while the batch updates one and the checks
        // below dereference it.
        documents_->commit({set("users/" + stranger, {{"name", "Sami"}})});
        QString carried = issued;
        // Replaces the first four characters and keeps the length. A token that starts with A gets
        // BBBB and any other gets AAAA, so the result is sure to differ.
        if (token == "forged")
            carried = QString(issued).replace(0, 4, issued.startsWith('A') ? "BBBB" : "AAAA");
        if (token == "none") carried = QString();
        // Exactly one lifetime later the token is already refused. The stranger's uid was read
        // above, because uidOf() checks its token against this same clock.
        if (token == "expired") now_ += backend::StoreInvitations::lifetime;
        if (token == "spent") {
            const QString other = accounts_->signUp("first@feustop.dz", "secret9").uid;
            documents_->commit({set("users/" + other, {{"name", "First"}})});
            // This first use has to succeed, or the stranger would not be refused because the
            // token was spent.
            QCOMPARE(commitAs(other, joinBatch(other, "s1", "manager", issued, "invites")), QString());
        }
        // Taken only now, because the "spent" case has already changed the store.
        const auto storeBefore = documents_->get("stores/" + storeId);

        QCOMPARE(commitAs(stranger, joinBatch(stranger, storeId, role, carried, map)),
                 allowed ? QString() : QStringLiteral("permission-denied"));
        const QVariantMap user = *document("users/" + stranger);
        // Holds for both outcomes: when the batch is granted, the token is still not kept in the
        // user's document.
        QVERIFY(!user.contains("inviteToken"));
        if (!allowed) {
            // The two updates stand or fall together: after a refusal the store is as it was, and
            // the user has neither an invitation nor a membership.
            QCOMPARE(documents_->get("stores/" + storeId), storeBefore);
            QVERIFY(user.value("invites").toMap().isEmpty());
            QVERIFY(user.value("stores").toMap().isEmpty());
            return;
        }
        // A recorded invitation is under "invites" in both documents. A membership is under
        // "stores" for the user and "employees" in the store.
        const QString userMap = map == "invites" ? "invites" : "stores";
        QCOMPARE(user.value(userMap).toMap().value(storeId), QVariant(role));
        QCOMPARE(document("stores/" + storeId)->value(map).toMap().value(stranger), QVariant(role));
        // Used once, the token is gone.
        QVERIFY(!documents_->get(backend::StoreInvitations::documentPathOf(issued)));
    }

    // Recorded with its token, the invitation is accepted for its recorded role
    // only; the token does not record it a second time.
    void aRecordedInvitationIsAcceptedForItsRole() {
        const QString token = inviteToken(memberToken_, "s1", "employee");
        const QString stranger = uidOf(strangerToken_);
        documents_->commit({set("users/" + stranger, {{"name", "Sami"}})});
        QCOMPARE(commitAs(stranger, joinBatch(stranger, "s1", "employee", token, "invites")), QString());
        // The token is used up by now and was made for employee, so carrying it does not help
        // towards admin.
        QCOMPARE(commitAs(stranger, joinBatch(stranger, "s1", "admin", token, "employees")),
                 QStringLiteral("permission-denied"));
        // The same attempt without a token, where just the recorded invitation could count, and
        // that one names employee.
        QCOMPARE(commitAs(stranger, joinBatch(stranger, "s1", "admin", QString(), "employees")),
                 QStringLiteral("permission-denied"));
        // Two refused attempts came before, and the invitation still holds: a failed batch does
        // not use it up.
        QCOMPARE(commitAs(stranger, joinBatch(stranger, "s1", "employee", QString(), "employees")),
                 QString());
        QCOMPARE(backend::AccessRules(*documents_).roleIn(stranger, "s1"),
                 std::optional(backend::AccessRules::Role::Employee));
        // Accepting clears the entry on both sides, through the deletions that joinBatch() puts
        // in.
        QVERIFY(!document("stores/s1")->value("invites").toMap().contains(stranger));
        QVERIFY(!document("users/" + stranger)->value("invites").toMap().contains("s1"));
    }

    // A token's invitation no longer holds once its inviter lost the role it offered.
    void anInvitersLostRoleRevokesItsTokens() {
        const QString managerToken = signUpMember("mounir@feustop.dz", "manager");
        const QString token = inviteToken(managerToken, "s1", "manager");
        QVERIFY(!token.isEmpty());
        const QString manager = uidOf(managerToken);
        // Lowers the role in both documents, where signUpMember() had written it. The invitation's
        // own document is not touched.
        documents_->commit({testing::update("stores/s1", {{"employees." + manager, "employee"}}),
                            testing::update("users/" + manager, {{"stores.s1", "employee"}})});
        const QString stranger = uidOf(strangerToken_);
        documents_->commit({set("users/" + stranger, {{"name", "Sami"}})});
        // The token was valid when issued and has not expired: the inviter's role is looked at
        // again when the token is used.
        QCOMPARE(commitAs(stranger, joinBatch(stranger, "s1", "manager", token, "invites")),
                 QStringLiteral("permission-denied"));
    }

    void filesAreServedByTheirLink_data() {
        QTest::addColumn<QString>("tokenInLink");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // An empty tokenInLink keeps the token that put() gave, and an empty path keeps the
        // uploaded file's path.
        QTest::newRow("own token") << ""
                                   << "" << 200;
        QTest::newRow("wrong token") << "wrong"
                                     << "" << 403;
        QTest::newRow("no token") << "none"
                                  << "" << 403;
        // The token belongs to another file, yet the answer is 404: a missing file is reported as
        // missing, not as a wrong token.
        QTest::newRow("no such file") << ""
                                      << "stores/s1/products/p2/none.png" << 404;
    }
    void filesAreServedByTheirLink() {
        QFETCH(QString, tokenInLink);
        QFETCH(QString, path);
        QFETCH(int, status);
        // The length is passed because the data holds a NUL, where the text would otherwise end.
        // The 19 bytes are the 18 written ones and the closing NUL of the literal.
        const QByteArray bytes("\x89PNG\r\n\x1a\n\0\xff picture", 19);
        // A second file store on the server's folder and database: what it uploads, the server has
        // to find.
        FileStore files(dir_->path(), *documents_);
        // Has to come before put(), which builds its link from this address.
        files.setBaseUrl(server_->baseUrl());
        const QString uid = accounts_->signIn("amel@feustop.dz", "secret1").uid;
        QUrl link(files.put(uid, "stores/s1/products/p1/photo 1.png", bytes, "image/png"));
        QCOMPARE(link.toString(QUrl::RemovePath | QUrl::RemoveQuery), server_->baseUrl());

        // Encodes the slashes too, as the links from put() do. StrictMode tells QUrl that the text
        // is already encoded.
        if (!path.isEmpty()) link.setPath("/files/" + QUrl::toPercentEncoding(path), QUrl::StrictMode);
        QUrlQuery query(link);
        // Both "wrong" and "none" lose the real token here; "wrong" then gets another one in its
        // place.
        if (!tokenInLink.isEmpty()) query.removeQueryItem("token");
        if (tokenInLink == "wrong") query.addQueryItem("token", "wrong-token");
        link.setQuery(query);

        // Leaves only path and query, which is what the client expects, still encoded so that %2F
        // does not turn back into a slash.
        const auto target = link.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
        const auto result = client().Get(target.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, status);
        if (status == 200) {
            QCOMPARE(QByteArray::fromStdString(result->body), bytes);
            QCOMPARE(result->get_header_value("Content-Type"), "image/png");
        }
    }

    // s1 with products, clients, requests and files; an admin, an invitee
    // who has another invitation too, and a user whose document still names
    // s1 although the store no longer lists them. s10 (whose id begins like
    // s1's) and the member's own avatar must survive.
    void deleteStoreRemovesTheStoreAndEverythingOnIt() {
        const QString memberUid = accounts_->signIn("amel@feustop.dz", "secret1").uid;
        signUpMember("admin@feustop.dz", "admin");
        const QString adminUid = accounts_->signIn("admin@feustop.dz", "secret9").uid;
        // A removal by the bare prefix stores/s1 would match stores/s10/products/p1 as well. The
        // merges add to the documents from init() and signUpMember() without dropping what these
        // hold.
        documents_->commit(
            {testing::merge("stores/s1", {{"invites", QVariantMap{{"invitee", "employee"}}}}),
             set("stores/s1/clients/c1", {{"name", "Hotel Cirta"}}),
             set("stores/s1/requests/r1", {{"clientId", "c1"}}),
             set("stores/s10", {{"name", "Other"}, {"employees", QVariantMap{{memberUid, "owner"}}}}),
             testing::merge("users/" + memberUid, {{"stores", QVariantMap{{"s10", "owner"}}}}),
             set("stores/s10/products/p1", {{"name", "Kept"}}),
             set("users/invitee", {{"invites", QVariantMap{{"s1", "employee"}, {"s2", "carrier"}}}}),
             set("users/ghost", {{"stores", QVariantMap{{"s1", "employee"}}}, {"name", "Ghost"}})});
        FileStore files(dir_->path(), *documents_);
        files.setBaseUrl(server_->baseUrl());
        // The links are kept, so that the server can be asked for each file after the deletion.
        const QString photo = files.put(memberUid, "stores/s1/products/p1/a.png", "photo", "image/png");
        const QString logo = files.put(memberUid, "stores/s1/logo.png", "logo", "image/png");
        const QString otherLogo = files.put(memberUid, "stores/s10/logo.png", "other", "image/png");
        const QString avatar = files.put(memberUid, "users/" + memberUid + "/avatar.png", "me", "image/png");

        const auto result = post("/delete_store", memberToken_, jsonText({{"store_id", "s1"}}));
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        QCOMPARE(jsonOf(result).value("code").toInt(), 200);
        QVERIFY(!jsonOf(result).value("message").toString().isEmpty());

        for (const char* gone : {"stores/s1", "stores/s1/products/p1", "stores/s1/products/p2",
                                 "stores/s1/products/p3", "stores/s1/clients/c1", "stores/s1/requests/r1"})
            QVERIFY2(!document(gone), gone);
        // Only the s1 entry leaves the user's map: s2 from init() and s10 from above stay.
        QCOMPARE(document("users/" + memberUid)->value("stores").toMap(),
                 (QVariantMap{{"s2", "owner"}, {"s10", "owner"}}));
        QCOMPARE(document("users/" + adminUid)->value("stores").toMap(), QVariantMap());
        // The invitation to s1 goes along with the store, and the one to s2 stays.
        QCOMPARE(*document("users/invitee"), (QVariantMap{{"invites", QVariantMap{{"s2", "carrier"}}}}));
        // The store did not list this user, so the entry must have been found through the user's
        // own document. The emptied map stays as an empty map.
        QCOMPARE(*document("users/ghost"), (QVariantMap{{"stores", QVariantMap()}, {"name", "Ghost"}}));
        QVERIFY(document("stores/s10"));
        QVERIFY(document("stores/s10/products/p1"));

        // Returns -1 when no response came, so a server that is down cannot pass for a 404.
        const auto status = [this](const QString& link) {
            const auto answer =
                client().Get(QUrl(link)
                                 .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded)
                                 .toStdString());
            return answer ? answer->status : -1;
        };
        // The real token is still in the link, so 404 says that the file itself is no longer
        // known.
        QCOMPARE(status(photo), 404);
        QCOMPARE(status(logo), 404);
        QCOMPARE(status(otherLogo), 200);
        QCOMPARE(status(avatar), 200);
        QVERIFY(!QDir(dir_->filePath("files/stores/s1")).exists());
    }

    void deleteStoreRefusals_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Marks the rows that are refused for their token alone: the same body has to work with a
        // fresh one.
        QTest::addColumn<bool>("passesWithFreshToken");
        const QByteArray s1 = R"({"store_id": "s1"})";
        // Admin is refused although that role may write the store's logo and cover.
        QTest::newRow("admin") << "admin" << s1 << 403 << false;
        QTest::newRow("stranger") << "stranger" << s1 << 403 << false;
        QTest::newRow("no token") << "none" << s1 << 403 << false;
        QTest::newRow("expired token") << "expired" << s1 << 403 << true;
        QTest::newRow("token of another key") << "foreign" << s1 << 403 << true;
        // Whether a store the caller may not read exists is nobody's business.
        QTest::newRow("unknown store") << "member" << QByteArray(R"({"store_id": "s404"})") << 403 << false;
        QTest::newRow("another's store") << "member" << QByteArray(R"({"store_id": "s9"})") << 403 << false;
        QTest::newRow("malformed JSON") << "member" << QByteArray(R"({"store_id": )") << 400 << false;
        QTest::newRow("no store_id") << "member" << QByteArray(R"({"storeId": "s1"})") << 400 << false;
        QTest::newRow("store_id with a slash")
            << "member" << QByteArray(R"({"store_id": "s1/products/p1"})") << 400 << false;
    }
    // Only a store the caller's own document still names is told to be gone.
    void deleteStoreOfAStoreAlreadyGone() {
        // Puts s404 into the member's document although there is no such store. Without this entry
        // the answer is the 403 of the "unknown store" row.
        documents_->commit({testing::update("users/" + uidOf(memberToken_), {{"stores.s404", "owner"}})});
        const auto result = post("/delete_store", memberToken_, R"({"store_id": "s404"})");
        QVERIFY(result);
        QCOMPARE(result->status, 404);
    }

    void deleteStoreRefusals() {
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, passesWithFreshToken);
        QTemporaryDir otherFolder;
        // tokenOf() does not know "admin", so that caller is signed up here.
        const QString token =
            caller == "admin" ? signUpMember("admin@feustop.dz", "admin") : tokenOf(caller, otherFolder);

        const auto result = post("/delete_store", token, body.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, status);
        QCOMPARE(jsonOf(result).value("code").toInt(), status);
        QVERIFY(!jsonOf(result).value("message").toString().isEmpty());
        // A refused call must not have removed a part either, so both the store and a document
        // below it are looked up.
        QVERIFY(document("stores/s1"));
        QVERIFY(document("stores/s1/products/p1"));

        if (passesWithFreshToken) {
            // In the expired row this sign-in happens after the clock has moved, so its token
            // counts from the new time. In the foreign row it gives a token from this server's own
            // accounts.
            const QString fresh = accounts_->signIn("amel@feustop.dz", "secret1").idToken;
            const auto again = post("/delete_store", fresh, body.toStdString());
            QVERIFY(again);
            QCOMPARE(again->status, 200);
            QVERIFY(!document("stores/s1"));
        }
    }

    void ip2locationAnswersTheConfiguredPlace_data() {
        QTest::addColumn<bool>("configured");
        QTest::newRow("configured") << true;
        QTest::newRow("none configured") << false;
    }
    void ip2locationAnswersTheConfiguredPlace() {
        QFETCH(bool, configured);
        DeploymentSettings settings;
        // When this is skipped, the settings keep their defaults, which have to count as no place
        // known.
        if (configured) {
            settings.defaultCountryCode = "DZ";
            settings.defaultCurrency = "DZD";
            settings.defaultCity = "Constantine";
            settings.defaultLatitude = 36.365;
            settings.defaultLongitude = 6.6147;
        }
        server_ = startServer(settings);

        // Holds with and without a configured place, so the sign-in is checked before the
        // settings: otherwise the second row would give 503 here.
        QCOMPARE(get("/ip2location", QString())->status, 403);
        const auto result = get("/ip2location", memberToken_);
        QVERIFY(result);
        if (configured) {
            QCOMPARE(result->status, 200);
            QCOMPARE(jsonOf(result), (QJsonObject{{"country_code", "DZ"},
                                                  {"currency_code", "DZD"},
                                                  {"city_name", "Constantine"},
                                                  {"latitude", 36.365},
                                                  {"longitude", 6.6147}}));
        } else {
            QCOMPARE(result->status, 503);
            QCOMPARE(jsonOf(result),
                     (QJsonObject{{"code", 503}, {"message", "No location is known offline"}}));
        }
    }

    // Request r1 of s1 expires in five days (the critical stage) and already
    // has one reminder on record.
    void smsSendRecordsOnlyWhatWasSent_data() {
        // Either the HTTP status the fake gateway replies with, "none" for no gateway address, or
        // "closed" for an address where nothing listens any more.
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sms");  // -1: no "sms" in the answer
        QTest::addColumn<QString>("reason");
        const QByteArray r1 = R"({"reqID": "r1", "storeID": "s1"})";
        // A reminder that could not be sent is still a 200, with sms 0. The reason is given here
        // but not in the two rows where a configured gateway fails.
        QTest::newRow("no gateway") << "none"
                                    << "member" << r1 << 200 << 0 << "no-gateway";
        QTest::newRow("gateway takes it") << "200"
                                          << "member" << r1 << 200 << 1 << "";
        QTest::newRow("carrier may remind") << "200"
                                            << "carrier" << r1 << 200 << 1 << "";
        QTest::newRow("gateway fails") << "500"
                                       << "member" << r1 << 200 << 0 << "";
        QTest::newRow("gateway unreachable") << "closed"
                                             << "member" << r1 << 200 << 0 << "";
        QTest::newRow("no token") << "200"
                                  << "none" << r1 << 403 << -1 << "";
        QTest::newRow("expired token") << "200"
                                       << "expired" << r1 << 403 << -1 << "";
        QTest::newRow("not a member") << "200"
                                      << "stranger" << r1 << 403 << -1 << "";
        QTest::newRow("a client may not read requests") << "200"
                                                        << "client" << r1 << 403 << -1 << "";
        QTest::newRow("unknown request")
            << "200"
            << "member" << QByteArray(R"({"reqID": "r404", "storeID": "s1"})") << 404 << -1 << "";
        QTest::newRow("malformed JSON") << "200"
                                        << "member" << QByteArray(R"({"reqID": )") << 400 << -1 << "";
        QTest::newRow("no storeID") << "200"
                                    << "member" << QByteArray(R"({"reqID": "r1"})") << 400 << -1 << "";
    }
    void smsSendRecordsOnlyWhatWasSent() {
        QFETCH(QString, gateway);
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, sms);
        QFETCH(QString, reason);
        // 432000 seconds in microseconds. The LL makes the product 64 bits wide, as
        // 432,000,000,000 does not fit in 32.
        const qint64 fiveDays = 5LL * 24 * 3600 * 1'000'000;
        // Uses the system time and not now_, as does the check on the new reminder's time below.
        // Milliseconds times 1000 give the microseconds that fiveDays is in.
        const auto expiry = engine::Timestamp::fromMicrosecondsSinceEpoch(
            QDateTime::currentMSecsSinceEpoch() * 1000 + fiveDays);
        // smsSent is 1 to match the one entry in the sms map, and all three stage flags start as
        // false.
        documents_->commit(
            {set("stores/s1/requests/r1", {{"phoneNumber", "+213770123456"},
                                           {"expirationDate", QVariant::fromValue(expiry)},
                                           {"sms", QVariantMap{{"2026-01-05T10:00:00.000", "mobilis"}}},
                                           {"expired", false},
                                           {"critical", false},
                                           {"warning", false},
                                           {"smsSent", qlonglong(1)}})});
        // Compared whole when nothing was sent, which covers the log, the flags and the counter at
        // once.
        const QVariantMap before = *document("stores/s1/requests/r1");

        // Optional, because two cases have no running gateway: "none" never creates it, and
        // "closed" destroys it once its address has been taken.
        std::optional<testing::FixedReplyServer> fake;
        DeploymentSettings settings;
        // Set for "none" as well, so a token without an address has to count as no gateway.
        settings.smsGatewayToken = "gateway-token";
        if (gateway != "none")
            settings.smsGatewayUrl = fake.emplace(gateway == "500" ? 500 : 200, "{}").url();
        if (gateway == "closed") fake.reset();
        server_ = startServer(settings);
        QTemporaryDir otherFolder;
        // For carrier and client this gives a null string, which the next line replaces with a new
        // member's token.
        QString token = tokenOf(caller, otherFolder);
        if (caller == "carrier" || caller == "client") token = signUpMember(caller + "@feustop.dz", caller);

        const QDateTime start = QDateTime::currentDateTimeUtc();
        const auto result = post("/sms-send", token, body.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const QJsonObject answer = jsonOf(result);
        if (sms < 0) {
            QCOMPARE(answer.value("code").toInt(), status);
            QVERIFY(!answer.contains("sms"));
        } else {
            // The whole object is compared, so where the row gives no reason the key must be
            // absent, not just empty.
            QJsonObject expected{{"sms", sms}};
            if (!reason.isEmpty()) expected.insert("reason", reason);
            QCOMPARE(answer, expected);
        }

        const QVariantMap after = *document("stores/s1/requests/r1");
        // Includes the rows where the gateway failed: a reminder goes on record only when the
        // gateway took it.
        if (sms != 1) {
            QCOMPARE(after, before);
            return;
        }
        // sms is 1 only in rows with a running gateway, so fake holds a value here. One request
        // makes one call to it.
        QCOMPARE(fake->calls(), 1);
        QCOMPARE(fake->authorization(), "Bearer gateway-token");
        QCOMPARE(fake->body().value("to").toString(), "+213770123456");
        // The name comes from the document of s1, so the text is made for the store that sends it.
        QVERIFY(fake->body().value("message").toString().contains("Feu Stop"));

        QVariantMap sent = after.value("sms").toMap();
        QCOMPARE(sent.size(), 2);
        // take() removes the older entry, so the new one is all that is left and firstKey() finds
        // it.
        QCOMPARE(sent.take("2026-01-05T10:00:00.000"), QVariant("mobilis"));
        const QString key = sent.firstKey();
        const QDateTime sentAt = QDateTime::fromString(key, Qt::ISODateWithMs);
        // The new key has to end in Z, which marks UTC; the older entry has no such mark and was
        // kept as it stood.
        QVERIFY2(key.endsWith('Z') && sentAt.isValid(), qPrintable(key));
        // Allows one millisecond before the start, since the key holds whole milliseconds.
        QVERIFY(sentAt >= start.addMSecs(-1) && sentAt <= QDateTime::currentDateTimeUtc());
        QCOMPARE(sent.value(key), QVariant("djezzy"));
        // Five days ahead sets just this one of the three flags, and the counter goes from 1 to 2.
        QCOMPARE(after.value("critical"), QVariant(true));
        QCOMPARE(after.value("expired"), QVariant(false));
        QCOMPARE(after.value("warning"), QVariant(false));
        QCOMPARE(after.value("smsSent"), QVariant(qlonglong(2)));
    }

    void keepsItsPortAcrossRunsAndFallsBackWhenTaken() {
        // A port that was free a moment ago stands for the deployment's port.
        const int chosen = server_->port();
        // Frees the port, which the next server is to take.
        server_.reset();
        DeploymentSettings settings;
        settings.functionsPort = chosen;
        const auto first = startServer(settings);
        QCOMPARE(first->port(), chosen);
        QCOMPARE(first->baseUrl(), QString("http://127.0.0.1:%1").arg(chosen));
        // Taken (another copy runs): this run still starts, on another port.
        const auto second = startServer(settings);
        // first is still in scope and holds the chosen port, so second has to report a different
        // one.
        QVERIFY(second->port() > 0 && second->port() != chosen);
        // An answer proves that the second server really listens on the port it reports.
        QVERIFY(httplib::Client("127.0.0.1", second->port()).Get("/fetch_remote_config"));
    }

    // Callers that arrive together are all answered: none is refused, reset,
    // or left waiting on a worker that another caller's idle kept-alive
    // connection holds. Each round starts when every caller has its answer.
    void aBurstOfCallersIsAllAnswered_data() {
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("a new connection per call") << false;
        QTest::newRow("kept-alive connections") << true;
    }
    void aBurstOfCallersIsAllAnswered() {
        QFETCH(bool, keepAlive);
        constexpr int callers = 24;
        constexpr int rounds = 20;
        const int port = server_->port();
        // Each thread arrives once in each round, so none may leave the loop early: the others
        // would wait here for ever.
        std::barrier together(callers);
        // Guards failures and answered. The results are judged after the joins, since a QVERIFY
        // inside a thread would leave only the lambda and not the test.
        std::mutex mutex;
        QStringList failures;
        int answered = 0;
        std::vector<std::thread> threads;
        for (int caller = 0; caller < callers; ++caller)
            threads.emplace_back([&] {
                // The kernel sends a refused opening packet again after a
                // second: a caller still unconnected by then was turned away.
                constexpr auto connectLimit = std::chrono::milliseconds(900);
                // Lives through all rounds, so its connection can stay open and idle while the
                // thread waits at the barrier.
                httplib::Client kept("127.0.0.1", port);
                kept.set_keep_alive(true);
                kept.set_connection_timeout(connectLimit);
                for (int round = 0; round < rounds; ++round) {
                    together.arrive_and_wait();
                    // A new client in each round means a new connection. In the kept-alive row it
                    // sends nothing, so it does not connect.
                    httplib::Client fresh("127.0.0.1", port);
                    fresh.set_connection_timeout(connectLimit);
                    const httplib::Result result = (keepAlive ? kept : fresh).Get("/fetch_remote_config");
                    QString failure;
                    // A failure is either no response at all, such as a timeout, or one with the
                    // wrong status or content. An empty text stands for success.
                    if (!result)
                        failure = QString::fromStdString(httplib::to_string(result.error()));
                    else if (result->status != 200 || !jsonOf(result).contains("version"))
                        failure =
                            QStringLiteral("status %1: %2").arg(result->status).arg(result->body.c_str());
                    // Taken after the request is finished, so the callers do not queue for the
                    // lock and break up the burst.
                    const std::lock_guard lock(mutex);
                    if (failure.isEmpty())
                        ++answered;
                    else
                        failures << QStringLiteral("round %1: %2").arg(round).arg(failure);
                }
            });
        // After the joins no other thread touches failures or answered, so they are read without
        // the lock.
        for (auto& thread : threads) thread.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // 24 callers times 20 rounds make 480 answers.
        QCOMPARE(answered, callers * rounds);
    }

    void stopClosesThePortAndCanBeRepeated() {
        const int port = server_->port();
        // Shows that the server was answering, so the failure at the end means that the port was
        // closed.
        QVERIFY(client().Get("/fetch_remote_config"));
        server_->stop();
        // Has to be harmless on a stopped server. cleanup() then destroys this same server.
        server_->stop();
        // Uses the port noted before stopping and a new client, so no earlier connection can
        // answer.
        QVERIFY(!httplib::Client("127.0.0.1", port).Get("/fetch_remote_config"));
    }
};

QTEST_GUILESS_MAIN(FunctionsServerTest)
#include "tst_functions_server.moc"
