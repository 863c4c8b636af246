#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <condition_variable>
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

// What the fake answers to one request.
struct FakeAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Time before the answer goes out; stopping the server ends the wait.
    std::chrono::milliseconds delay{0};

    static FakeAnswer json(const QVariant& value, int status = 200);
    static FakeAnswer text(const QByteArray& body, int status = 200);
    // An answer that comes only after the test has ended.
    static FakeAnswer silent();
};

// One request as the fake received it.
struct RecordedRequest {
    QByteArray method;
    QString path;                          // decoded
    QMultiMap<QString, QString> query;     // decoded, "+" read as a space as servers do
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    std::chrono::steady_clock::time_point arrived{};

    QString queryValue(const QString& key) const { return query.value(key); }
    QVariant jsonBody() const;
};

// A web service played on 127.0.0.1 at a free port, on a thread of its own:
// answers scripted per path, every request recorded. Unscripted paths get 404.
class FakeWebServer {
public:
    FakeWebServer();
    ~FakeWebServer();
    FakeWebServer(const FakeWebServer&) = delete;
    FakeWebServer& operator=(const FakeWebServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    QUrl url(const QString& path = {}) const;
    // The standing answer to every request of the path; "*" serves the paths without one.
    void setAnswer(const QString& path, FakeAnswer answer);
    // Answers to the next requests of the path, one each, before its standing answer.
    void queueAnswer(const QString& path, FakeAnswer answer);

    QList<RecordedRequest> requests() const;
    // Requests of the path; every request without one.
    int requestCount(const QString& path = {}) const;

    // An address on which nothing listens.
    static QUrl unreachableUrl();

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    FakeAnswer answerFor(const QString& path);

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    QHash<QString, FakeAnswer> answers_;
    QHash<QString, QList<FakeAnswer>> queued_;
    QList<RecordedRequest> requests_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<backend::HttpServerThread> serving_;
    int port_ = 0;
};

}  // namespace testing
