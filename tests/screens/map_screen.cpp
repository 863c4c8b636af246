/*
 * Builds two map screens: one whose tiles are seeded before its view is made, and one whose layer
 * points at a loopback port and keeps a cache of its own. Both place the MapView in a page with
 * 16-pixel margins and a minimum of 280 by 200. The second comes with a check that holds once the
 * view reports its failure.
 */
#include "tests/screens/map_screen.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "services/app_services.h"
#include "services/image_cache.h"
#include "shared/map/map_tile_layer.h"
#include "shared/map/map_view.h"
#include "tests/screens/seeded_tiles.h"
#include "utils/app_icons.h"

namespace {

const LatLng kAlgiers{36.7538, 3.0588};
constexpr int kZoom = 14;
// Tiles seeded around the camera: more than the largest window shows.
constexpr int kSeededColumns = 12;
constexpr int kSeededRows = 8;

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
    seedTilesAround(kAlgiers, kZoom, kSeededColumns, kSeededRows);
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
    // Static, so the folder outlives the pages whose caches use its path; later calls get the same
    // folder.
    static QTemporaryDir folder;
    auto* page = new QWidget;
    // release() gives up the smart pointer's ownership, and setParent() then hands the cache to
    // the page, which deletes it with its other children.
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
             // A page without a MapView counts as not ready instead of being dereferenced.
             auto* map = page->findChild<MapView*>();
             return map && map->showsFailure();
         }},
    };
    return entry;
}
