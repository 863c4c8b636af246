#include "tests/screens/map_screen.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "services/app_services.h"
#include "services/image_cache.h"
#include "shared/map/map_tile_layer.h"
#include "shared/map/map_view.h"
#include "shared/map/web_mercator.h"
#include "utils/app_icons.h"

namespace {

const LatLng kAlgiers{36.7538, 3.0588};
constexpr int kZoom = 14;
// Tiles seeded around the camera: more than the largest window shows.
constexpr int kSeededColumns = 12;
constexpr int kSeededRows = 8;

// A tile that reads as a town plan: land, a few streets, a park.
QByteArray plan(const TileId& tile) {
    QImage image(WebMercator::kTileSize, WebMercator::kTileSize, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if ((tile.x + tile.y) % 3 == 0) painter.fillRect(40, 150, 90, 70, QColor(0xc8, 0xe6, 0xb4));
    painter.setPen(QPen(Qt::white, 9));
    painter.drawLine(0, 64, 256, 80);
    painter.drawLine(96 + tile.x % 3 * 20, 0, 120, 256);
    painter.setPen(QPen(QColor(0xf7, 0xd4, 0x8c), 12));
    painter.drawLine(0, 200 - tile.y % 2 * 40, 256, 190);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void seedAroundCamera() {
    MapTileLayer& layer = MapTileLayer::instance();
    const QPoint middle = WebMercator::tileOf(WebMercator::project(kAlgiers, kZoom));
    for (int y = middle.y() - kSeededRows / 2; y < middle.y() + kSeededRows / 2; ++y)
        for (int x = middle.x() - kSeededColumns / 2; x < middle.x() + kSeededColumns / 2; ++x)
            layer.insert({kZoom, x, y}, plan({kZoom, x, y}));
}

QWidget* mapPage(MapView* map) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    map->setParent(page);
    map->setMinimumSize(280, 200);
    layout->addWidget(map);
    return page;
}

QWidget* seededMap(ScreenFixture&) {
    seedAroundCamera();
    auto* map = new MapView;
    map->setCamera(kAlgiers, kZoom);
    auto* pin = new QLabel;
    pin->setPixmap(AppIcons::pixmap(AppIcons::Name::locationOn, QColor(0xd3, 0x2f, 0x2f), 40));
    pin->setFixedSize(40, 40);
    map->addMarker(pin, kAlgiers);
    return mapPage(map);
}

// A layer of its own on a port where nothing listens, with its own cache.
QWidget* unreachableMap(ScreenFixture&) {
    static QTemporaryDir folder;
    auto* page = new QWidget;
    ImageCache* cache = MapTileLayer::makeCache(folder.path(), AppServices::current().network()).release();
    cache->setParent(page);
    auto* layer = new MapTileLayer(QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"),
                                   QStringLiteral("© OpenStreetMap contributors"), *cache, page);
    auto* map = new MapView(*layer);
    map->setCamera(kAlgiers, 6);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    map->setMinimumSize(280, 200);
    layout->addWidget(map);
    return page;
}

}  // namespace

ScreenEntry mapViewScreen() {
    ScreenEntry entry{QStringLiteral("map-view"), seededMap};
    entry.states = {
        {QStringLiteral("unreachable"), unreachableMap,
         [](QWidget* page) {
             auto* map = page->findChild<MapView*>();
             return map && map->showsFailure();
         }},
    };
    return entry;
}
