/*
 * Serves GET and POST requests from answers a test has set or queued by path, and records what
 * arrived. handle() records the request and picks its answer under the mutex shared with the test,
 * then waits out any delay on a condition variable. The destructor uses that same variable to cut
 * delays short before it stops the server.
 */
#include "tests/support/fake_web_server.h"

#include <httplib.h>

#include "backend/http_server_thread.h"

#include <QJsonDocument>
#include <stdexcept>

namespace testing {

FakeAnswer FakeAnswer::json(const QVariant& value, int status) {
    // QJsonDocument takes a map or a list at the top level; a bare number or string gives an empty
    // body.
    return {.status = status, .body = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact)};
}

FakeAnswer FakeAnswer::text(const QByteArray& body, int status) {
    return {.status = status, .body = body, .contentType = "text/plain"};
}

// The client sees no answer for ten minutes, unless the server is destroyed first and the wait
// ends with a 503.
FakeAnswer FakeAnswer::silent() {
    return {.status = 200, .body = "{}", .delay = std::chrono::minutes(10)};
}

QVariant RecordedRequest::jsonBody() const {
    // A body that is not valid JSON gives an invalid QVariant.
    return QJsonDocument::fromJson(body).toVariant();
}

FakeWebServer::FakeWebServer() : server_(std::make_unique<httplib::Server>()) {
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    // One request per connection: a kept-alive connection would hold a worker,
    // and so the destructor, for the keep-alive time.
    server_->set_keep_alive_max_count(1);

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fake web server cannot listen on 127.0.0.1");
    serving_ = std::make_unique<backend::HttpServerThread>(*server_);
}

FakeWebServer::~FakeWebServer() {
    {
        // The flag changes under the mutex so that a handler between testing it and going to sleep
        // cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // Delayed answers end at once, so the server's workers can be joined.
    stopping_.notify_all();
    serving_->stop();
}

QUrl FakeWebServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

void FakeWebServer::setAnswer(const QString& path, FakeAnswer answer) {
    const std::lock_guard lock(mutex_);
    answers_.insert(path, std::move(answer));
}

void FakeWebServer::queueAnswer(const QString& path, FakeAnswer answer) {
    const std::lock_guard lock(mutex_);
    queued_[path].append(std::move(answer));
}

QList<RecordedRequest> FakeWebServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

int FakeWebServer::requestCount(const QString& path) const {
    const std::lock_guard lock(mutex_);
    if (path.isEmpty()) return int(requests_.size());
    return int(std::count_if(requests_.begin(), requests_.end(),
                             [&path](const RecordedRequest& request) { return request.path == path; }));
}

QUrl FakeWebServer::unreachableUrl() {
    // The port of a server that has just stopped: nothing listens there.
    const FakeWebServer closed;
    return closed.url();
}

// The caller must hold mutex_, since this removes queued answers. The path's own answers come
// before those of "*", and within each key queued ones come before the standing one. With a 500
// queued and a 200 set for "/a", the first request gets 500 and later ones 200.
FakeAnswer FakeWebServer::answerFor(const QString& path) {
    for (const QString& key : {path, QStringLiteral("*")}) {
        if (auto queued = queued_.find(key); queued != queued_.end() && !queued->isEmpty())
            return queued->takeFirst();
        if (auto standing = answers_.find(key); standing != answers_.end()) return *standing;
    }
    return FakeAnswer::text("not found", 404);
}

void FakeWebServer::handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest recorded{.method = QByteArray::fromStdString(req.method),
                             .path = QString::fromStdString(req.path),
                             .query = {},
                             .headers = {},
                             .body = QByteArray::fromStdString(req.body),
                             .arrived = std::chrono::steady_clock::now()};
    for (const auto& [key, value] : req.params)
        recorded.query.insert(QString::fromStdString(key), QString::fromStdString(value));
    for (const auto& [name, value] : req.headers)
        recorded.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));

    // A unique_lock is needed because wait_for() releases the mutex while it waits, which lets
    // other requests and the test go on during a delay.
    std::unique_lock lock(mutex_);
    requests_.append(recorded);
    const FakeAnswer answer = answerFor(recorded.path);
    // The wait yields true only when the server is stopping. When the delay simply runs out, it
    // yields false and the chosen answer is sent below.
    if (answer.delay.count() > 0 && stopping_.wait_for(lock, answer.delay, [this] { return stopped_; })) {
        res.status = 503;
        return;
    }
    res.status = answer.status;
    res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
}

}  // namespace testing
