#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <atomic>
#include <map>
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

// A picture of one colour, as the PNG file a server hands out.
QByteArray solidPng(QSize size, const QColor& colour);

// A loopback picture server that counts the requests of each path:
// /picture.png serves the picture set last, /slow.png the same in chunks
// with pauses between them (its size announced), /missing.png a 404 and
// /text.png a body that is no picture. Two answer with far more than a
// picture may hold, the picture followed by filler for as long as the client
// reads (up to kEndlessBytes): /huge.png announces that size, /endless.png
// announces none.
class ImageServer {
public:
    explicit ImageServer(QByteArray picture);
    ~ImageServer();

    static constexpr qint64 kEndlessBytes = qint64(256) * 1024 * 1024;

    QString url(const QString& path) const;
    // What the oversized paths managed to send so far.
    qint64 oversizedBytesSent() const { return oversizedSent_; }
    void setPicture(QByteArray picture);
    int requests(const QString& path);
    int allRequests();

private:
    std::string picture();

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::mutex mutex_;
    std::string picture_;
    std::map<std::string, int> requests_;
    std::atomic<qint64> oversizedSent_ = 0;
    // Last, so the handlers have stopped before what they read goes.
    std::unique_ptr<backend::HttpServerThread> serving_;
};

}  // namespace testing
