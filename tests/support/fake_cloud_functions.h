#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <deque>
#include <map>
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

// A scriptable stand-in for the cloud functions on 127.0.0.1 at a free port,
// on a thread of its own. Each path answers from its own queue of scripted
// answers, in order; a path with nothing left answers 404. Every request is
// recorded, in arrival order.
class FakeCloudFunctions {
public:
    struct Answer {
        int status = 200;
        QByteArray body;  // sent as JSON when not empty
        std::chrono::milliseconds delay{0};

        static Answer json(const QJsonObject& object, int status = 200);
        static Answer withStatus(int status);
    };

    struct Request {
        QString method;
        QString path;
        // Header names in lower case.
        QMap<QString, QString> headers;
        QByteArray body;
    };

    FakeCloudFunctions();
    ~FakeCloudFunctions();
    FakeCloudFunctions(const FakeCloudFunctions&) = delete;
    FakeCloudFunctions& operator=(const FakeCloudFunctions&) = delete;

    QString baseUrl() const;
    // Adds an answer to the queue of the path ("/fetch_remote_config").
    void script(const QString& path, Answer answer);
    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& path) const;
    int requestCount(const QString& path) const { return requestsTo(path).size(); }

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    mutable std::mutex mutex_;
    std::map<QString, std::deque<Answer>> answers_;
    QList<Request> requests_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<backend::HttpServerThread> serving_;
    int port_ = 0;
};

}  // namespace testing
