/*
 * Answers map tile requests on a loopback port with pictures computed from the tile's own numbers,
 * so a test can work out the expected pixels without stored images. The constructor registers the
 * one route, binds the port and then starts serving. Handlers and the test's calls share the tile
 * sets, counters and flags under one mutex, so behaviour can be changed while requests arrive.
 */
#include "tests/support/tile_server.h"

#include <httplib.h>

#include <QBuffer>
#include <QPainter>

#include "backend/http_server_thread.h"

namespace testing {

namespace {
constexpr int kTileSize = 256;
}  // namespace

TileServer::TileServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(R"(/(\d+)/(\d+)/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        const Tile tile{std::stoi(req.matches[1]), std::stoi(req.matches[2]), std::stoi(req.matches[3])};
        std::unique_lock lock(mutex_);
        // Counted before the outcome is chosen, so stalled and 404 requests count too.
        ++requests_[tile];
        userAgent_ = QByteArray::fromStdString(req.get_header_value("User-Agent"));
        if (stalled_.contains(tile)) {
            // Answers only when the server ends, so a client sees a request that never ends.
            ending_.wait(lock, [this] { return ended_; });
            // The wait gives up the mutex, so other tiles are still answered while this one
            // stalls.
            res.status = 503;
            return;
        }
        if (allNotFound_ || notFound_.contains(tile)) {
            res.status = 404;
            res.set_content("no such tile", "text/plain");
            return;
        }
        // Drawing needs only the local tile, so other requests need not wait for it.
        lock.unlock();
        const auto [zoom, x, y] = tile;
        res.set_content(pngOf(zoom, x, y).toStdString(), "image/png");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    serving_ = std::make_unique<backend::HttpServerThread>(*server_);
}

TileServer::~TileServer() {
    {
        // Set under the mutex so a handler about to wait cannot miss the wake-up; stalled handlers
        // must be released before the server stops.
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    ending_.notify_all();
    serving_->stop();
}

QString TileServer::addressTemplate() const {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port_);
}

QColor TileServer::colourOf(int zoom, int x, int y) {
    // Tile 2/300/5 gives (78, 44, 5). Red stays within 255 up to zoom 21, and x or y values 256
    // apart share a colour.
    return QColor(60 + 9 * zoom, x % 256, y % 256);
}

QImage TileServer::imageOf(int zoom, int x, int y) {
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(colourOf(zoom, x, y));
    QPainter painter(&image);
    // The label sits in the middle band, away from the edges a test reads.
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 112, kTileSize, 32), Qt::AlignCenter,
                     QStringLiteral("%1/%2/%3").arg(zoom).arg(x).arg(y));
    return image;
}

QByteArray TileServer::pngOf(int zoom, int x, int y) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imageOf(zoom, x, y).save(&buffer, "PNG");
    return bytes;
}

void TileServer::setAllNotFound(bool notFound) {
    const std::lock_guard lock(mutex_);
    allNotFound_ = notFound;
}

void TileServer::setNotFound(int zoom, int x, int y) {
    const std::lock_guard lock(mutex_);
    notFound_.insert({zoom, x, y});
}

void TileServer::setStalled(int zoom, int x, int y) {
    const std::lock_guard lock(mutex_);
    stalled_.insert({zoom, x, y});
}

int TileServer::requests() {
    const std::lock_guard lock(mutex_);
    int all = 0;
    for (const auto& [tile, count] : requests_) all += count;
    return all;
}

int TileServer::requests(int zoom, int x, int y) {
    const std::lock_guard lock(mutex_);
    const auto found = requests_.find({zoom, x, y});
    // Looking up with find leaves no zero entry for a tile never requested.
    return found == requests_.end() ? 0 : found->second;
}

QByteArray TileServer::lastUserAgent() {
    const std::lock_guard lock(mutex_);
    return userAgent_;
}

}  // namespace testing
