#include "tests/support/fixed_reply_server.h"

#include <httplib.h>

#include <QJsonDocument>

#include "backend/http_server_thread.h"

namespace testing {

FixedReplyServer::FixedReplyServer(int status, std::string body, int port)
    : server_(std::make_unique<httplib::Server>()) {
    server_->Post(".*", [this, status, body](const httplib::Request& req, httplib::Response& res) {
        const std::lock_guard lock(mutex_);
        ++calls_;
        path_ = QString::fromStdString(req.path);
        body_ = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        authorization_ = QString::fromStdString(req.get_header_value("Authorization"));
        res.status = status;
        res.set_content(body, "application/json");
    });
    // One answer per connection: a kept-alive one would hold up stop() for seconds.
    server_->set_keep_alive_max_count(1);
    // httplib's default sets SO_REUSEPORT alone, which the closed connections of the
    // service that had this port before would refuse.
    server_->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    port_ =
        port > 0 && server_->bind_to_port("127.0.0.1", port) ? port : server_->bind_to_any_port("127.0.0.1");
    serving_ = std::make_unique<backend::HttpServerThread>(*server_);
}

FixedReplyServer::~FixedReplyServer() {
    serving_->stop();
}

int FixedReplyServer::calls() {
    const std::lock_guard lock(mutex_);
    return calls_;
}

QString FixedReplyServer::path() {
    const std::lock_guard lock(mutex_);
    return path_;
}

QJsonObject FixedReplyServer::body() {
    const std::lock_guard lock(mutex_);
    return body_;
}

QString FixedReplyServer::authorization() {
    const std::lock_guard lock(mutex_);
    return authorization_;
}

}  // namespace testing
