#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace httplib {
class Server;
}
namespace backend {
class HttpServerThread;
}

namespace testing {

// A loopback slippy-map tile server: GET /z/x/y.png answers a generated PNG
// tile filled with a colour that names the tile (so a test tells from one
// drawn pixel which tile it came from) and labelled "z/x/y". Chosen tiles, or
// all, answer 404; chosen tiles stall until the server ends. It counts the
// requests and keeps the last User-Agent.
class TileServer {
public:
    using Tile = std::tuple<int, int, int>;  // zoom, x, y

    TileServer();
    ~TileServer();

    // The address template of the tiles, "{z}", "{x}", "{y}" standing for them.
    QString addressTemplate() const;

    static QColor colourOf(int zoom, int x, int y);
    // The picture served for a tile, the same as its PNG.
    static QImage imageOf(int zoom, int x, int y);
    static QByteArray pngOf(int zoom, int x, int y);

    void setAllNotFound(bool notFound);
    void setNotFound(int zoom, int x, int y);
    void setStalled(int zoom, int x, int y);

    int requests();
    int requests(int zoom, int x, int y);
    QByteArray lastUserAgent();

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable ending_;
    bool ended_ = false;
    bool allNotFound_ = false;
    std::set<Tile> notFound_;
    std::set<Tile> stalled_;
    std::map<Tile, int> requests_;
    QByteArray userAgent_;
    // Last, so the handlers have stopped before what they read goes.
    std::unique_ptr<backend::HttpServerThread> serving_;
};

}  // namespace testing
