#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

#include "backend/accounts/account_store.h"
#include "backend/backend_thread.h"
#include "backend/deployment_settings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

class HttpServerThread;

// The cloud functions and the download links, served over HTTP on
// 127.0.0.1. The handlers run on the server's own threads and hand their
// work on the stores to the back end's thread, waiting for its answer: the
// documents, accounts and files are the ones every other caller uses, and
// the live listeners hear the functions' writes at once.
class FunctionsServer {
public:
    // Serves the back end given; the settings give the port, the remote
    // settings, the SMS gateway and the place "ip2location" answers. The
    // server is listening once this returns; it throws DatabaseError
    // (unavailable) when it cannot listen.
    FunctionsServer(std::shared_ptr<BackendThread> backend, const DeploymentSettings& settings = {},
                    AccountStore::Clock clock = AccountStore::systemClock);
    // Starts a back end of its own: dataFolder holds the accounts, their token
    // key and the files; documentsPath is the document store's file.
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
    QString callerOf(AccountStore& accounts, const httplib::Request& req) const;
    struct SignedCall {
        QString uid;
        QJsonObject body;
    };
    std::optional<SignedCall> signedCall(AccountStore& accounts, const httplib::Request& req,
                                         httplib::Response& res) const;
    // Runs the handler's work on the back end's thread, answering for what it throws.
    template <class Work>
    void onBackend(httplib::Response& res, Work work);

    std::shared_ptr<BackendThread> backend_;
    DeploymentSettings settings_;
    AccountStore::Clock clock_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<HttpServerThread> serving_;
    int port_ = 0;
};

}  // namespace backend
