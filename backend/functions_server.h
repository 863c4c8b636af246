#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

#include "backend/accounts/account_store.h"
#include "backend/deployment_settings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

class DocumentStore;
class FileStore;
class HttpServerThread;

// The cloud functions and the download links, served over HTTP on
// 127.0.0.1 at a free port. The server keeps its own connections to the
// documents file and the accounts and files folder: the stores are not
// thread-safe, so one mutex serialises every handler that touches them.
class FunctionsServer {
public:
    // dataFolder holds accounts.sqlite, its token key and the files;
    // documentsPath is the document store's file; the settings give the
    // remote settings, the SMS gateway and the place "ip2location" answers.
    // Opening the stores may throw as they do; the server is listening once
    // this returns.
    FunctionsServer(const QString& dataFolder, const QString& documentsPath,
                    const DeploymentSettings& settings = {},
                    AccountStore::Clock clock = AccountStore::systemClock);
    ~FunctionsServer();
    FunctionsServer(const FunctionsServer&) = delete;
    FunctionsServer& operator=(const FunctionsServer&) = delete;

    int port() const { return port_; }
    QString baseUrl() const;
    // Stops listening and waits for the server thread; safe to call twice.
    void stop();

private:
    void fetchRemoteConfig(httplib::Response& res) const;
    void stockValue(const httplib::Request& req, httplib::Response& res);
    void deleteStore(const httplib::Request& req, httplib::Response& res);
    void ip2location(const httplib::Request& req, httplib::Response& res);
    void smsSend(const httplib::Request& req, httplib::Response& res);
    void createInvite(const httplib::Request& req, httplib::Response& res);
    void file(const httplib::Request& req, httplib::Response& res);
    // The uid of the bearer token's user, or empty when the token is absent or refused.
    QString callerOf(const httplib::Request& req) const;
    struct SignedCall {
        QString uid;
        QJsonObject body;
    };
    std::optional<SignedCall> signedCall(const httplib::Request& req, httplib::Response& res) const;

    DeploymentSettings settings_;
    AccountStore::Clock clock_;
    std::mutex storesMutex_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<DocumentStore> documents_;
    std::unique_ptr<FileStore> files_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<HttpServerThread> serving_;
    int port_ = 0;
};

}  // namespace backend
