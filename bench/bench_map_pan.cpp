// Panning a map across a screen of cached tiles, frame by frame: the map
// widget moved by whole pixels and rendered into an image, against a bare
// QPainter drawing the same tile pictures at the same places into the same
// image. The tiles are generated, seeded into the tile cache and loaded into
// its memory before timing, so neither side touches the disk or the network.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/ratio_summary.h"
#include "services/image_cache.h"
#include "shared/map/map_tile_layer.h"
#include "shared/map/map_view.h"
#include "shared/map/web_mercator.h"

namespace {

using WebMercator::kTileSize;

const QSize kScreen(1280, 800);
constexpr int kZoom = 10;
// The tiles under the first frame's top-left corner, and enough of them to
// pan one screen to the right and stay covered.
constexpr int kFirstTileX = 560;
constexpr int kFirstTileY = 400;
constexpr int kColumns = 12;
constexpr int kRows = 5;
// Pixels per frame: a brisk drag.
constexpr int kStep = 7;

QByteArray tilePng(int x, int y) {
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(QColor(90 + 13 * x % 140, 60 + 29 * y % 160, 120));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawRect(8, 8, kTileSize - 17, kTileSize - 17);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("%1/%2/%3").arg(kZoom).arg(x).arg(y));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The tile cache and layer of a map, seeded with every tile the pan shows.
struct SeededTiles {
    QTemporaryDir folder;
    QNetworkAccessManager network;
    std::unique_ptr<ImageCache> cache = MapTileLayer::makeCache(folder.path(), network);
    MapTileLayer layer{QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"),
                       QStringLiteral("© OpenStreetMap contributors"), *cache};

    bool seed() {
        for (int y = kFirstTileY; y < kFirstTileY + kRows; ++y)
            for (int x = kFirstTileX; x < kFirstTileX + kColumns; ++x)
                if (!layer.insert({kZoom, x, y}, tilePng(x, y))) return false;
        return true;
    }
};

// Made in main, after the application and before it ends.
SeededTiles* seeded = nullptr;

SeededTiles& tiles() {
    return *seeded;
}

// The bare painter's own grid of the same pictures, looked up by index.
QList<QImage> bareTiles;

const QImage& bareTile(int x, int y) {
    return bareTiles[(y - kFirstTileY) * kColumns + (x - kFirstTileX)];
}

// The world pixel (at the zoom) of the view's top-left corner in a frame.
QPoint cornerOf(int frame) {
    const int travel = kScreen.width() + kTileSize / 2;
    return {kFirstTileX * kTileSize + 40 + frame * kStep % travel, kFirstTileY * kTileSize + 60};
}

void cameraFor(MapView& view, int frame) {
    const QPointF middle = QPointF(cornerOf(frame)) + QPointF(kScreen.width() / 2.0, kScreen.height() / 2.0);
    view.setCamera(WebMercator::unproject(middle, kZoom), kZoom);
}

void paintTiles(QImage& frame, QPoint corner) {
    QPainter painter(&frame);
    const int firstX = corner.x() / kTileSize;
    const int firstY = corner.y() / kTileSize;
    const int lastX = (corner.x() + kScreen.width() - 1) / kTileSize;
    const int lastY = (corner.y() + kScreen.height() - 1) / kTileSize;
    for (int y = firstY; y <= lastY; ++y)
        for (int x = firstX; x <= lastX; ++x)
            painter.drawImage(QPoint(x * kTileSize - corner.x(), y * kTileSize - corner.y()), bareTile(x, y));
}

bool sameFrames(const QImage& map, const QImage& bare) {
    // The map adds its attribution in a corner: compare above it.
    const int rows = kScreen.height() - 40;
    for (int y = 0; y < rows; y += 3)
        for (int x = 0; x < kScreen.width(); x += 3)
            if (map.pixel(x, y) != bare.pixel(x, y)) return false;
    return true;
}

// As the window system asks an opaque widget: no background under it.
void renderMap(MapView& view, QImage& frame) {
    view.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
}

void mapSide(benchmark::State& state) {
    MapView view(tiles().layer);
    view.resize(kScreen);
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    // Loads every tile into memory and checks that the map draws what the bare painter does.
    for (int warm = 0; warm * kStep < kScreen.width() + kTileSize; ++warm) {
        cameraFor(view, warm);
        renderMap(view, frame);
    }
    QImage bare(kScreen, QImage::Format_ARGB32_Premultiplied);
    paintTiles(bare, cornerOf(3));
    cameraFor(view, 3);
    renderMap(view, frame);
    if (!sameFrames(frame, bare) || view.showsFailure()) {
        state.SkipWithError("the map does not draw the seeded tiles where a bare painter does");
        return;
    }
    int frameNumber = 0;
    for (auto _ : state) {
        cameraFor(view, ++frameNumber);
        renderMap(view, frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void painterSide(benchmark::State& state) {
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    int frameNumber = 0;
    for (auto _ : state) {
        paintTiles(frame, cornerOf(++frameNumber));
        benchmark::DoNotOptimize(frame.constBits());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SeededTiles seededTiles;
    seeded = &seededTiles;
    if (!seededTiles.seed()) {
        std::fprintf(stderr, "cannot seed the tile cache\n");
        return 1;
    }
    // The same pictures the map draws (in the format the cache keeps them).
    for (int y = kFirstTileY; y < kFirstTileY + kRows; ++y)
        for (int x = kFirstTileX; x < kFirstTileX + kColumns; ++x)
            bareTiles.append(seededTiles.layer.tile({kZoom, x, y}));
    if (std::any_of(bareTiles.cbegin(), bareTiles.cend(), [](const QImage& tile) { return tile.isNull(); })) {
        std::fprintf(stderr, "a seeded tile does not load\n");
        return 1;
    }

    benchmark::RegisterBenchmark("map_pan/map_view", mapSide)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("map_pan/painter", painterSide)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.printRatio("map_view/painter [1280x800 pan frame, cached tiles]", "map_pan/map_view",
                       "map_pan/painter", 2);
    benchmark::Shutdown();
    bareTiles.clear();
    return summary.anyFailed() ? 1 : 0;
}
