/*
 * Plays a picture host on loopback: routes set up in the constructor answer on the server's
 * threads while the test swaps the picture and reads the counts. The picture and the request
 * counts are shared under one mutex; the count of filler bytes is atomic. Handlers capture this,
 * so serving starts last in the constructor and is stopped first in the destructor.
 */
#include "tests/support/image_server.h"

#include <httplib.h>

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <thread>

#include "backend/http_server_thread.h"

namespace testing {

QByteArray solidPng(QSize size, const QColor& colour) {
    // An opaque colour needs no alpha channel; a translucent one would lose its alpha in RGB32.
    QImage image(size, colour.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {
constexpr size_t kSlowChunks = 4;
constexpr auto kSlowPause = std::chrono::milliseconds(150);
constexpr size_t kFillerPart = 64 * 1024;
}  // namespace

ImageServer::ImageServer(QByteArray initial)
    : server_(std::make_unique<httplib::Server>()), picture_(initial.toStdString()) {
    // Runs before routing, so paths without a handler are counted too; Unhandled lets the request
    // go on to its route.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        const std::lock_guard lock(mutex_);
        ++requests_[req.path];
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(picture(), "image/png");
    });
    server_->Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
        // The provider runs after this handler has returned, so it shares ownership of a copy,
        // which a later setPicture() cannot change midway.
        auto body = std::make_shared<std::string>(picture());
        // The added 1 keeps the chunk above zero and the chunks at four at most: 1000 bytes go as
        // 251, 251, 251 and 247, each after a pause.
        const size_t chunk = body->size() / kSlowChunks + 1;
        res.set_content_provider(body->size(), "image/png",
                                 [body, chunk](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::this_thread::sleep_for(kSlowPause);
                                     sink.write(body->data() + offset, std::min(chunk, length));
                                     return true;
                                 });
    });
    // Filler after the picture, in parts of kFillerPart, until the bound or
    // until the client stops reading.
    const auto filler = [this](size_t offset, httplib::DataSink& sink, size_t limit) {
        if (offset >= limit) {
            sink.done();
            return true;
        }
        static const std::string part(kFillerPart, '\x7f');
        // The last part is shortened to end exactly at the limit, since /huge.png has announced
        // that size.
        const size_t length = std::min(part.size(), limit - offset);
        if (!sink.is_writable() || !sink.write(part.data(), length)) return false;
        // Counts filler only, and only once written; the picture sent at offset 0 is left out.
        oversizedSent_ += qint64(length);
        return true;
    };
    server_->Get("/huge.png", [this, filler](const httplib::Request&, httplib::Response& res) {
        auto head = std::make_shared<std::string>(picture());
        res.set_content_provider(size_t(kEndlessBytes), "image/png",
                                 [head, filler](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) return sink.write(head->data(), head->size());
                                     return filler(offset, sink, size_t(kEndlessBytes));
                                 });
    });
    server_->Get("/endless.png", [this, filler](const httplib::Request&, httplib::Response& res) {
        auto head = std::make_shared<std::string>(picture());
        res.set_chunked_content_provider("image/png", [head, filler](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(head->data(), head->size());
            return filler(offset, sink, size_t(kEndlessBytes));
        });
    });
    server_->Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such picture", "text/plain");
    });
    server_->Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
        // The status stays 200 and the type claims PNG, so only decoding the body shows the fault.
        res.set_content("this is not a picture", "image/png");
    });
    // Closes each connection after one answer, so that an idle one does not hold up stop().
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    serving_ = std::make_unique<backend::HttpServerThread>(*server_);
}

ImageServer::~ImageServer() {
    serving_->stop();
}

QString ImageServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

void ImageServer::setPicture(QByteArray picture) {
    const std::lock_guard lock(mutex_);
    picture_ = picture.toStdString();
}

// Returns a copy, so the lock is not held while a body is sent; callers must not hold mutex_
// already.
std::string ImageServer::picture() {
    const std::lock_guard lock(mutex_);
    return picture_;
}

int ImageServer::requests(const QString& path) {
    const std::lock_guard lock(mutex_);
    // Looks the path up without adding it: one never requested gives 0.
    const auto found = requests_.find(path.toStdString());
    return found == requests_.end() ? 0 : found->second;
}

int ImageServer::allRequests() {
    const std::lock_guard lock(mutex_);
    int all = 0;
    for (const auto& [path, count] : requests_) all += count;
    return all;
}

}  // namespace testing
