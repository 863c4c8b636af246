/*
 * Records GET and POST requests on a server thread and plays back the answers a test has queued
 * for their paths. The test calls script() and requests() while handle() runs on the server's
 * side, so the queues and the record are shared under one mutex.
 */
#include "tests/support/fake_cloud_functions.h"

#include <httplib.h>

#include "backend/http_server_thread.h"

#include <QJsonDocument>
#include <stdexcept>

namespace testing {

FakeCloudFunctions::Answer FakeCloudFunctions::Answer::json(const QJsonObject& object, int status) {
    return Answer{status, QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

FakeCloudFunctions::Answer FakeCloudFunctions::Answer::withStatus(int status) {
    return Answer{status, {}, {}};
}

FakeCloudFunctions::FakeCloudFunctions() : server_(std::make_unique<httplib::Server>()) {
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    // One request per connection: a client's idle connection would hold up stopping for seconds.
    server_->set_keep_alive_max_count(1);
    // Binding before the serving thread starts settles the port, so baseUrl() is usable as soon as
    // the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("The fake cloud functions cannot listen on 127.0.0.1");
    serving_ = std::make_unique<backend::HttpServerThread>(*server_);
}

FakeCloudFunctions::~FakeCloudFunctions() {
    // Serving ends before the members go away, since the handlers use the mutex, the queues and
    // the record.
    serving_->stop();
}

QString FakeCloudFunctions::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeCloudFunctions::script(const QString& path, Answer answer) {
    const std::lock_guard lock(mutex_);
    answers_[path].push_back(std::move(answer));
}

QList<FakeCloudFunctions::Request> FakeCloudFunctions::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

QList<FakeCloudFunctions::Request> FakeCloudFunctions::requestsTo(const QString& path) const {
    QList<Request> matching;
    // requests() takes the lock and returns a copy, so this method must not lock as well:
    // std::mutex is not recursive.
    for (const Request& request : requests())
        if (request.path == path) matching << request;
    return matching;
}

void FakeCloudFunctions::handle(const httplib::Request& req, httplib::Response& res) {
    Request recorded{QString::fromStdString(req.method),
                     QString::fromStdString(req.path),
                     {},
                     QByteArray::fromStdString(req.body)};
    for (const auto& [name, value] : req.headers)
        recorded.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));

    std::optional<Answer> answer;
    {
        const std::lock_guard lock(mutex_);
        requests_ << recorded;
        // An unknown path gets an empty queue here and so ends in the 404 below.
        auto& queue = answers_[recorded.path];
        if (!queue.empty()) {
            answer = std::move(queue.front());
            queue.pop_front();
        }
    }
    if (!answer) {
        res.status = 404;
        res.set_content(R"({"message":"no scripted answer"})", "application/json");
        return;
    }
    // The wait comes after the lock is released, so a slow answer does not hold up script(),
    // requests() or the recording of other requests.
    if (answer->delay.count() > 0) std::this_thread::sleep_for(answer->delay);
    res.status = answer->status;
    if (!answer->body.isEmpty()) res.set_content(answer->body.toStdString(), "application/json");
}

}  // namespace testing
