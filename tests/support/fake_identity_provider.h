#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {
class HttpServerThread;
}

namespace testing {

// Google's sign-in endpoints played on 127.0.0.1 at a free port, on a thread
// of their own: GET /authorize sends the browser back with a one-time code,
// POST /token trades a code and its PKCE verifier for tokens, GET /userinfo
// tells who holds an access token. Each check a real provider makes on the
// way is made here, so a flow that passes against this one is not lenient.
class FakeIdentityProvider {
public:
    static QJsonObject defaultProfile();

    explicit FakeIdentityProvider(QString clientId = QStringLiteral("tavok-desktop.test"),
                                  QString clientSecret = {});
    ~FakeIdentityProvider();
    FakeIdentityProvider(const FakeIdentityProvider&) = delete;
    FakeIdentityProvider& operator=(const FakeIdentityProvider&) = delete;

    QString clientId() const { return clientId_; }
    QString clientSecret() const { return clientSecret_; }
    QUrl authorizationEndpoint() const { return endpoint("/authorize"); }
    QUrl tokenEndpoint() const { return endpoint("/token"); }
    QUrl userInfoEndpoint() const { return endpoint("/userinfo"); }

    // What /userinfo answers for every token this provider issued.
    void setProfile(const QJsonObject& profile);
    // The same, as raw bytes (for answers that are not JSON).
    void setProfileBody(const QByteArray& body);
    // When set, /authorize sends the browser back with error=access_denied.
    void setDenying(bool denying);
    // POST /token requests received, refused ones included.
    int tokenRequests() const { return tokenRequests_; }
    // An access token /userinfo accepts, as after a finished sign-in.
    QString issueAccessToken();

private:
    struct Grant {
        QString clientId;
        QString redirectUri;
        QString challenge;
        bool spent = false;
    };

    QUrl endpoint(const char* path) const;
    void authorize(const httplib::Request& req, httplib::Response& res);
    void token(const httplib::Request& req, httplib::Response& res);
    void userInfo(const httplib::Request& req, httplib::Response& res);

    const QString clientId_;
    const QString clientSecret_;
    std::mutex mutex_;
    QHash<QString, Grant> grants_;
    QSet<QString> accessTokens_;
    QByteArray profileBody_;
    bool denying_ = false;
    std::atomic<int> tokenRequests_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<backend::HttpServerThread> serving_;
    int port_ = 0;
};

}  // namespace testing
