#include <httplib.h>

#include <QtTest>
#include <atomic>

#include "tests/backend/writes.h"

#include "backend/accounts/account_store.h"
#include "backend/document_store.h"
#include "backend/file_store.h"
#include "backend/functions_server.h"

using backend::AccountStore;
using backend::DocumentStore;
using backend::FileStore;
using backend::FunctionsServer;
using testing::set;

namespace {

QJsonObject jsonOf(const httplib::Result& result) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
}

}  // namespace

// A store "s1" owned by a signed-up member, with three products (one
// without a stock value) and a product of another store that must not
// count; a stranger who is signed up but belongs to no store.
class FunctionsServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::atomic<qint64> now_ = 1'750'000'000;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<DocumentStore> documents_;
    std::unique_ptr<FunctionsServer> server_;
    QString memberToken_;
    QString strangerToken_;

    AccountStore::Clock clock() {
        return [this] { return now_.load(); };
    }
    std::unique_ptr<FunctionsServer> startServer(const QMap<QString, QString>& settings = {}) {
        return std::make_unique<FunctionsServer>(dir_->path(), dir_->filePath("db.sqlite"), settings,
                                                 clock());
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", server_->port()); }

    httplib::Result postStockValue(const QString& token, const std::string& body) {
        httplib::Headers headers;
        if (!token.isNull()) headers.emplace("Authorization", "Bearer " + token.toStdString());
        return client().Post("/stockValue", headers, body, "application/json");
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        accounts_ = std::make_unique<AccountStore>(dir_->path(), clock());
        const auto member = accounts_->signUp("amel@feustop.dz", "secret1");
        memberToken_ = member.idToken;
        strangerToken_ = accounts_->signUp("sami@feustop.dz", "secret2").idToken;

        documents_ = std::make_unique<DocumentStore>(dir_->filePath("db.sqlite"));
        documents_->commit(
            {set("stores/s1", {{"name", "Feu Stop"}, {"employees", QVariantMap{{member.uid, "owner"}}}}),
             set("stores/s2", {{"name", "Empty"}, {"employees", QVariantMap{{member.uid, "owner"}}}}),
             set("users/" + member.uid, {{"stores", QVariantMap{{"s1", "owner"}, {"s2", "owner"}}}}),
             set("stores/s1/products/p1", {{"name", "ABC 6kg"}, {"stockValue", 1200.5}}),
             set("stores/s1/products/p2", {{"name", "CO2 2kg"}, {"stockValue", qlonglong(300)}}),
             set("stores/s1/products/p3", {{"name", "Bracket"}}),
             set("stores/s9/products/p1", {{"name", "Other"}, {"stockValue", 999.0}})});
        server_ = startServer();
    }
    void cleanup() {
        server_.reset();
        documents_.reset();
        accounts_.reset();
        dir_.reset();
    }

    void remoteConfigFillsMissingSettingsWithDefaults() {
        server_ = startServer({{"sms_price", "12.5"}, {"not_served", "x"}});
        const auto result = client().Get("/fetch_remote_config");
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const auto entry = [](const QString& value) {
            return QJsonObject{{"defaultValue", QJsonObject{{"value", value}}}};
        };
        QCOMPARE(jsonOf(result), (QJsonObject{{"version", entry("1.0.0+10")},
                                              {"sms_price", entry("12.5")},
                                              {"sms_sender_url", entry("")}}));
    }

    void stockValueSumsTheStoresProducts_data() {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<double>("stockValue");
        QTest::addColumn<int>("count");
        QTest::newRow("products, one without a value") << "s1" << 1500.5 << 3;
        QTest::newRow("no products") << "s2" << 0.0 << 0;
    }
    void stockValueSumsTheStoresProducts() {
        QFETCH(QString, storeId);
        QFETCH(double, stockValue);
        QFETCH(int, count);
        const auto result = postStockValue(
            memberToken_, QJsonDocument(QJsonObject{{"storeId", storeId}}).toJson().toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        QCOMPARE(jsonOf(result), (QJsonObject{{"stockValue", stockValue}, {"count", count}}));
    }

    void stockValueRefusals_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray s1 = R"({"storeId": "s1"})";
        QTest::newRow("no token") << "none" << s1 << 403;
        QTest::newRow("garbage token") << "garbage" << s1 << 403;
        QTest::newRow("token of another key") << "foreign" << s1 << 403;
        QTest::newRow("expired token") << "expired" << s1 << 403;
        QTest::newRow("not a member") << "stranger" << s1 << 403;
        QTest::newRow("a store the member is not in")
            << "member" << QByteArray(R"({"storeId": "s9"})") << 403;
        QTest::newRow("malformed JSON") << "member" << QByteArray(R"({"storeId": )") << 400;
        QTest::newRow("not an object") << "member" << QByteArray(R"(["s1"])") << 400;
        QTest::newRow("no storeId") << "member" << QByteArray(R"({"store_id": "s1"})") << 400;
        QTest::newRow("storeId not text") << "member" << QByteArray(R"({"storeId": 1})") << 400;
        QTest::newRow("storeId with a slash")
            << "member" << QByteArray(R"({"storeId": "s1/products/p1"})") << 400;
    }
    void stockValueRefusals() {
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QString token;
        QTemporaryDir otherFolder;
        if (caller == "garbage") token = "not.a.token";
        if (caller == "foreign")
            token = AccountStore(otherFolder.path()).signUp("amel@feustop.dz", "secret1").idToken;
        if (caller == "expired") {
            token = memberToken_;
            now_ += AccountStore::identityTokenLifetime + 1;
        }
        if (caller == "stranger") token = strangerToken_;
        if (caller == "member") token = memberToken_;

        const auto result = postStockValue(token, body.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const QJsonObject answer = jsonOf(result);
        QCOMPARE(answer.value("code").toInt(), status);
        QVERIFY(!answer.value("message").toString().isEmpty());
        QVERIFY(!answer.contains("stockValue"));
    }

    void filesAreServedByTheirLink_data() {
        QTest::addColumn<QString>("tokenInLink");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("own token") << ""
                                   << "" << 200;
        QTest::newRow("wrong token") << "wrong"
                                     << "" << 403;
        QTest::newRow("no token") << "none"
                                  << "" << 403;
        QTest::newRow("no such file") << ""
                                      << "stores/s1/products/p2/none.png" << 404;
    }
    void filesAreServedByTheirLink() {
        QFETCH(QString, tokenInLink);
        QFETCH(QString, path);
        QFETCH(int, status);
        const QByteArray bytes("\x89PNG\r\n\x1a\n\0\xff picture", 19);
        FileStore files(dir_->path(), *documents_);
        files.setBaseUrl(server_->baseUrl());
        const QString uid = accounts_->signIn("amel@feustop.dz", "secret1").uid;
        QUrl link(files.put(uid, "stores/s1/products/p1/photo 1.png", bytes, "image/png"));
        QCOMPARE(link.toString(QUrl::RemovePath | QUrl::RemoveQuery), server_->baseUrl());

        if (!path.isEmpty()) link.setPath("/files/" + QUrl::toPercentEncoding(path), QUrl::StrictMode);
        QUrlQuery query(link);
        if (!tokenInLink.isEmpty()) query.removeQueryItem("token");
        if (tokenInLink == "wrong") query.addQueryItem("token", "wrong-token");
        link.setQuery(query);

        const auto target = link.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
        const auto result = client().Get(target.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, status);
        if (status == 200) {
            QCOMPARE(QByteArray::fromStdString(result->body), bytes);
            QCOMPARE(result->get_header_value("Content-Type"), "image/png");
        }
    }

    void stopClosesThePortAndCanBeRepeated() {
        const int port = server_->port();
        QVERIFY(client().Get("/fetch_remote_config"));
        server_->stop();
        server_->stop();
        QVERIFY(!httplib::Client("127.0.0.1", port).Get("/fetch_remote_config"));
    }
};

QTEST_GUILESS_MAIN(FunctionsServerTest)
#include "tst_functions_server.moc"
