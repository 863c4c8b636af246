#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}
namespace backend {
class HttpServerThread;
}

namespace testing {

// A loopback server answering every POST with one fixed reply and keeping
// what it was sent last: an SMS gateway, or a messaging service scripted to
// one answer. It takes the given port when free, else any free one.
class FixedReplyServer {
public:
    FixedReplyServer(int status, std::string body, int port = 0);
    ~FixedReplyServer();

    int port() const { return port_; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/send").arg(port_); }
    int calls();
    QString path();
    QJsonObject body();
    QString authorization();

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::mutex mutex_;
    int calls_ = 0;
    QString path_;
    QJsonObject body_;
    QString authorization_;
    // Last, so the handlers have stopped before what they record goes.
    std::unique_ptr<backend::HttpServerThread> serving_;
};

}  // namespace testing
