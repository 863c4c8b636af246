/*
 * Draws a tile map that can be dragged and zoomed, and carries child widgets on it. The camera is
 * world_, the view's centre in the pixels of zoom 0 (a square of 256), together with zoom_. Drags,
 * wheel steps, animation steps and setCamera all end in applyCamera, which places the markers anew
 * and asks for a repaint. Painting asks the shared tile layer for each visible tile, which may
 * start downloads, and the layer's signals bring the next paint. Presses on markers come through
 * an event filter, those on the map through the usual handlers.
 */
#include "shared/map/map_view.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

#include "extensions/my_string.h"
#include "shared/map/map_tile_layer.h"
#include "shared/map/web_mercator.h"
#include "utils/app_icons.h"

namespace {

using WebMercator::kTileSize;

// Equal to kMaxZoom, so at the deepest zoom tiles are still drawn at their own size.
constexpr int kTopTileZoom = 19;
// How many zoom levels up a missing tile looks for a loaded one to stretch.
constexpr int kAncestorLevels = 6;
constexpr int kWheelMs = 220;
// One wheel notch is one zoom level.
constexpr double kWheelNotch = 120;
const QColor kDefaultBackground(0xe4, 0xe4, 0xe4);
const QColor kMessageColour(0x61, 0x61, 0x61);

QPointF partWay(QPointF from, QPointF to, double t) {
    return from + (to - from) * t;
}

// The world stops at its edges: the camera's centre stays on it.
QPointF clampedWorld(QPointF world) {
    // The bounds are those of zoom 0, the unit of world_, so they hold whatever the current zoom.
    // Drags and the wheel pass through here; setCamera and animateTo do not.
    return {std::clamp(world.x(), 0.0, double(kTileSize)), std::clamp(world.y(), 0.0, double(kTileSize))};
}

}  // namespace

MapView::MapView(QWidget* parent) : MapView(MapTileLayer::instance(), parent) {}

MapView::MapView(MapTileLayer& tiles, QWidget* parent)
    : QWidget(parent), tiles_(tiles), background_(kDefaultBackground) {
    // Every pixel is painted by paintEvent: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // The centre is held both as center_ and as world_. They must agree before applyCamera runs
    // for the first time.
    world_ = WebMercator::project(center_, 0);

    attribution_ = new QLabel(tiles_.attribution(), this);
    attribution_->setObjectName(QStringLiteral("mapAttribution"));
    // Clicks and drags that start on the credit reach the map beneath it.
    attribution_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Map credits read dark on a light veil whatever the theme: the tiles are light.
    attribution_->setStyleSheet(
        QStringLiteral("QLabel#mapAttribution { background: rgba(255, 255, 255, 190); color: #333333;"
                       " font-size: 11px; padding: 1px 5px; }"));
    attribution_->setTextFormat(Qt::PlainText);

    cameraAnimation_ = new QVariantAnimation(this);
    // This animation yields only the progress from 0 to 1, which animateTo turns into a camera.
    // The wheel's animation below runs over zoom levels themselves.
    cameraAnimation_->setStartValue(0.0);
    cameraAnimation_->setEndValue(1.0);
    cameraAnimation_->setEasingCurve(QEasingCurve::InOutCubic);

    wheelAnimation_ = new QVariantAnimation(this);
    wheelAnimation_->setDuration(kWheelMs);
    wheelAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(wheelAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& zoom) { zoomAbout(wheelPixel_, zoom.toDouble()); });

    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    // One second more than the layer's own wait, so the repaint finds the failed tile free to be
    // asked again.
    retry_->setInterval(MapTileLayer::kRetryAfter + std::chrono::seconds(1));
    connect(retry_, &QTimer::timeout, this, qOverload<>(&QWidget::update));

    // The layer is shared, so another map's tiles repaint this one too. Qt merges update calls, so
    // a burst of tiles costs one paint.
    connect(&tiles_, &MapTileLayer::tileLoaded, this, [this] { update(); });
    connect(&tiles_, &MapTileLayer::tileFailed, this, [this] { update(); });
}

MapView::~MapView() {
    // The markers die with the widget after this body: they must not call back.
    for (const Marker& marker : markers_) marker.widget->disconnect(this);
    markers_.clear();
}

LatLng MapView::center() const {
    return center_;
}

double MapView::zoom() const {
    return zoom_;
}

// Animations stop first, or their next step would overwrite this camera. The centre is handed on
// as given: for latitude 89, world_ sits at the projection's limit while center() still returns
// 89.
void MapView::setCamera(LatLng center, double zoom) {
    stopAnimations();
    applyCamera(WebMercator::project(center, 0), zoom, center);
}

// Leaves running animations alone, since their own steps call it. The camera fields must be set
// before placeMarkers, which reads them through pixelOf.
void MapView::applyCamera(QPointF world, double zoom, std::optional<LatLng> exactCenter) {
    world_ = world;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    center_ = exactCenter.value_or(WebMercator::unproject(world_, 0));
    placeMarkers();
    update();
    emit cameraChanged();
}

// Stopping an animation part-way does not emit finished, so an interrupted animateTo does not jump
// to its end.
void MapView::stopAnimations() {
    cameraAnimation_->stop();
    wheelAnimation_->stop();
}

void MapView::animateTo(LatLng center, std::optional<double> zoom, std::chrono::milliseconds duration) {
    // Without a given zoom, a running animation's goal is kept rather than the level it happens to
    // be at: a move from 5 to 10 replaced at 7 still ends at 10. This is read before
    // stopAnimations, which would make the state say stopped.
    const double targetZoom = std::clamp(
        zoom.value_or(cameraAnimation_->state() == QAbstractAnimation::Running ? animationTargetZoom_
                                                                               : zoom_),
        kMinZoom, kMaxZoom);
    stopAnimations();
    if (duration.count() <= 0) {
        setCamera(center, targetZoom);
        return;
    }
    animationTargetZoom_ = targetZoom;
    const QPointF fromWorld = world_;
    const double fromZoom = zoom_;
    const QPointF toWorld = WebMercator::project(center, 0);
    // Drops the handlers of the previous call, which would otherwise keep steering towards the old
    // target. It cuts every connection from this animation to the map, so one made in the
    // constructor would be lost here.
    cameraAnimation_->disconnect(this);
    // The start is captured by value, so each step is computed from the fixed ends and not from
    // the step before. From zoom 4 to 8, t = 0.5 gives 6.
    connect(cameraAnimation_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        applyCamera(partWay(fromWorld, toWorld, t), fromZoom + (targetZoom - fromZoom) * t);
    });
    // The last step lands on the very point asked for, not on its projection's round trip.
    connect(cameraAnimation_, &QVariantAnimation::finished, this,
            [=, this] { setCamera(center, targetZoom); });
    cameraAnimation_->setDuration(int(duration.count()));
    cameraAnimation_->start();
}

// Measures the points' box in zoom 0 pixels, which double with each level, so log2(room / extent)
// is the zoom at which an axis just fits. With 512 pixels of room for an extent of 4 the width
// allows 7; with 300 for 10 the height allows 4.9; the smaller, rounded down, gives 4.
MapView::Camera MapView::fitCamera(const QList<LatLng>& points, int padding) const {
    if (points.isEmpty()) return {center_, zoom_};
    QPointF low = WebMercator::project(points.first(), 0);
    QPointF high = low;
    for (const LatLng& point : points) {
        const QPointF world = WebMercator::project(point, 0);
        low = {std::min(low.x(), world.x()), std::min(low.y(), world.y())};
        high = {std::max(high.x(), world.x()), std::max(high.y(), world.y())};
    }
    // Halved in projected pixels, so opposite edges lie equally far from the view's centre. The
    // mean latitude would not, as Mercator stretches towards the poles.
    const LatLng middle = WebMercator::unproject((low + high) / 2, 0);
    const double room[] = {double(width() - 2 * padding), double(height() - 2 * padding)};
    const double extent[] = {high.x() - low.x(), high.y() - low.y()};
    // Without this a view still unsized, or smaller than its padding, would pass zero or a
    // negative number to log2.
    if (room[0] <= 0 || room[1] <= 0) return {middle, kMinZoom};
    double fitting = kMaxZoom;
    // An axis without extent sets no limit and is not divided by. A single point skips both and
    // gets kMaxZoom.
    for (int axis = 0; axis < 2; ++axis)
        if (extent[axis] > 0) fitting = std::min(fitting, std::log2(room[axis] / extent[axis]));
    // A fit that is whole up to rounding stays that whole level.
    return {middle, std::clamp(std::floor(fitting + 1e-9), kMinZoom, kMaxZoom)};
}

void MapView::fitBounds(const QList<LatLng>& points, int padding) {
    // With no points even a running animation goes on undisturbed.
    if (points.isEmpty()) return;
    const Camera camera = fitCamera(points, padding);
    animateTo(camera.center, camera.zoom);
}

bool MapView::animating() const {
    return cameraAnimation_->state() == QAbstractAnimation::Running ||
           wheelAnimation_->state() == QAbstractAnimation::Running;
}

void MapView::setInteractive(bool interactive) {
    interactive_ = interactive;
    // Forgets a press in progress, so its later moves and release do nothing. A marker caught in
    // mid-drag keeps its old point, and the next placeMarkers returns it there.
    if (!interactive) {
        press_.reset();
        markerDrag_.reset();
        unsetCursor();
    }
}

void MapView::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

double MapView::scale() const {
    return std::exp2(zoom_);
}

// The widget's middle shows world_. At zoom 3 the scale is 8, so a pixel 80 to the right of the
// middle lies 10 world pixels east of it.
QPointF MapView::worldAt(QPointF pixel) const {
    return world_ + (pixel - QPointF(width() / 2.0, height() / 2.0)) / scale();
}

QPointF MapView::pixelOf(LatLng point) const {
    return (WebMercator::project(point, 0) - world_) * scale() + QPointF(width() / 2.0, height() / 2.0);
}

LatLng MapView::pointAt(QPointF pixel) const {
    return WebMercator::unproject(worldAt(pixel), 0);
}

void MapView::addMarker(QWidget* marker, LatLng point, bool draggable) {
    // Reparenting hides a widget, hence the show() below.
    marker->setParent(this);
    // A size the caller set is kept. Otherwise the size is settled now, because placeMarker works
    // from it.
    if (!marker->testAttribute(Qt::WA_Resized)) marker->adjustSize();
    markers_.append({marker, point, draggable});
    watchMarker(marker);
    // Keeps markers_ free of dead pointers whoever deletes the widget. By the time destroyed is
    // emitted the widget is mostly gone, so the pointer is only compared.
    connect(marker, &QObject::destroyed, this, [this, marker] {
        markers_.removeIf([marker](const Marker& m) { return m.widget == marker; });
        if (markerDrag_ && markerDrag_->marker == marker) markerDrag_.reset();
    });
    placeMarker(markers_.last());
    marker->show();
    // The credit stays above whatever the map carries.
    attribution_->raise();
}

// Qt delivers a press to the innermost widget, so the filter must sit on every descendant and not
// only on the marker.
void MapView::watchMarker(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

void MapView::moveMarker(QWidget* marker, LatLng point) {
    if (Marker* found = markerOf(marker)) {
        found->point = point;
        placeMarker(*found);
    }
}

void MapView::removeMarker(QWidget* marker) {
    if (!markerOf(marker)) return;
    // The destroyed handler set in addMarker takes the entry out of markers_ and ends its drag.
    delete marker;
}

std::optional<LatLng> MapView::markerPoint(const QWidget* marker) const {
    for (const Marker& m : markers_)
        if (m.widget == marker) return m.point;
    return std::nullopt;
}

MapTileLayer& MapView::tiles() const {
    return tiles_;
}

bool MapView::showsFailure() const {
    return showsFailure_;
}

// Null for the map itself, the credit label and anything else that is no marker. The pointer leads
// into markers_, so it must not be kept across an added or removed marker.
MapView::Marker* MapView::markerOf(QObject* object) {
    // A press may land on a widget inside the marker: climb to the map's child.
    while (object && object->parent() != this) object = object->parent();
    for (Marker& marker : markers_)
        if (marker.widget == object) return &marker;
    return nullptr;
}

void MapView::placeMarker(const Marker& marker) {
    // Its bottom centre stands on the point.
    const QPointF foot = pixelOf(marker.point);
    QWidget* widget = marker.widget;
    // For a foot at (100, 80) a widget of 24 by 30 goes to (88, 50).
    widget->move(qRound(foot.x() - widget->width() / 2.0), qRound(foot.y() - widget->height()));
}

// A marker being dragged is left out: its stored point is still the old one, and placing it would
// pull it from under the pointer.
void MapView::placeMarkers() {
    for (const Marker& marker : markers_)
        if (!markerDrag_ || !markerDrag_->dragging || markerDrag_->marker != marker.widget)
            placeMarker(marker);
}

void MapView::placeAttribution() {
    attribution_->adjustSize();
    // The map is never mirrored, but its credit sits at the layout's end corner.
    const int x = isRightToLeft() ? 0 : width() - attribution_->width();
    attribution_->move(x, height() - attribution_->height());
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAttribution();
    // The camera keeps its centre, but the middle of the widget has moved, so every marker's pixel
    // changes.
    placeMarkers();
}

void MapView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        placeAttribution();
    // The failure text is translated while painting, so a repaint is enough.
    if (event->type() == QEvent::LanguageChange) update();
}

bool MapView::collectPieces() {
    pieces_.clear();
    // The nearest whole level supplies the tiles, scaled to fit: zoom 4.3 draws level 4 at about
    // 1.23 times its size, zoom 4.6 draws level 5 at about 0.76.
    const int z = std::clamp(int(std::lround(zoom_)), 0, kTopTileZoom);
    const double tileScale = std::exp2(zoom_ - z);
    const int side = WebMercator::tilesPerSide(z);
    // The view's top-left corner in the world pixels of zoom z.
    const QPointF corner = world_ * std::exp2(z) - QPointF(width() / 2.0, height() / 2.0) / tileScale;
    // Both neighbours round their shared edge through the same call, so tiles leave no gap and do
    // not overlap, though their sizes may differ by a pixel.
    const auto screenX = [&](int tileX) {
        return int(std::lround((tileX * kTileSize - corner.x()) * tileScale));
    };
    const auto screenY = [&](int tileY) {
        return int(std::lround((tileY * kTileSize - corner.y()) * tileScale));
    };
    // Indexes stop at the world's edges, as the map does not repeat. At scale 1, a corner at 700
    // and a width of 800 give columns 2 to 5.
    const int firstX = std::max(0, int(std::floor(corner.x() / kTileSize)));
    const int firstY = std::max(0, int(std::floor(corner.y() / kTileSize)));
    const int lastX = std::min(side - 1, int(std::floor((corner.x() + width() / tileScale) / kTileSize)));
    const int lastY = std::min(side - 1, int(std::floor((corner.y() + height() / tileScale) / kTileSize)));

    bool covered = firstX <= lastX && firstY <= lastY && screenX(firstX) <= 0 && screenY(firstY) <= 0 &&
                   screenX(lastX + 1) >= width() && screenY(lastY + 1) >= height();
    int frameTiles = 0;
    int failedTiles = 0;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const QRect target(QPoint(screenX(x), screenY(y)),
                               QPoint(screenX(x + 1) - 1, screenY(y + 1) - 1));
            const TileId tile{z, x, y};
            ++frameTiles;
            if (QImage image = tiles_.tile(tile); !image.isNull()) {
                // Read before the image is moved from.
                const QRect whole = image.rect();
                pieces_.append({target, std::move(image), whole});
                continue;
            }
            if (tiles_.failed(tile)) ++failedTiles;
            // While the tile comes, the loaded tile of a lower zoom holding it stands in, stretched.
            bool stoodIn = false;
            for (int up = 1; up <= std::min(z, kAncestorLevels) && !stoodIn; ++up) {
                // Asks memory only, so the search does not queue downloads of its own.
                const QImage ancestor = tiles_.loadedTile({z - up, x >> up, y >> up});
                if (ancestor.isNull()) continue;
                const int part = kTileSize >> up;
                const int mask = (1 << up) - 1;
                const QRect source((x & mask) * part, (y & mask) * part, part, part);
                pieces_.append({target, ancestor, source});
                stoodIn = true;
            }
            if (!stoodIn) covered = false;
        }
    }
    // A failed tile counts even when an ancestor stands in for it. A frame without tiles is not a
    // failure, though 0 equals 0.
    showsFailure_ = frameTiles > 0 && failedTiles == frameTiles;
    anyFailed_ = failedTiles > 0;
    return covered;
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget is marked opaque, so pixels no tile covers must be filled here or they would show
    // stale content.
    if (!collectPieces()) painter.fillRect(rect(), background_);
    for (const Piece& piece : pieces_) {
        if (piece.target.size() == piece.source.size()) {
            painter.drawImage(piece.target.topLeft(), piece.image, piece.source);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(piece.target, piece.image, piece.source);
        }
    }
    if (showsFailure_) paintFailure(painter);
    // A running timer is not restarted, or frequent repaints would keep putting the retry off.
    if (anyFailed_ && !retry_->isActive()) retry_->start();

    if (!readySent_ && !size().isEmpty()) {
        readySent_ = true;
        // Queued, so that slots run after painting has ended and may freely move the camera or add
        // markers.
        QMetaObject::invokeMethod(this, &MapView::ready, Qt::QueuedConnection);
    }
}

void MapView::paintFailure(QPainter& painter) {
    constexpr int kIcon = 40;
    constexpr int kGap = 8;
    const QString text = MyString::tr(QStringLiteral("Map tiles could not be loaded"));
    const QPixmap icon =
        AppIcons::pixmap(AppIcons::Name::cloudOff, kMessageColour, kIcon, devicePixelRatioF());
    const QRect area = rect().adjusted(16, 0, -16, 0);
    // Measured first, since icon and wrapped text are centred as one block.
    const QRect textBox = painter.fontMetrics().boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, text);
    const int top = (height() - kIcon - kGap - textBox.height()) / 2;
    painter.drawPixmap(QPoint((width() - kIcon) / 2, top), icon);
    painter.setPen(kMessageColour);
    painter.drawText(QRect(area.left(), top + kIcon + kGap, area.width(), textBox.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, text);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (!interactive_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Presses that a marker lets through arrive here as well. They can still start a pan, but
    // onMarker keeps them from counting as a tap.
    press_ = Press{event->position(), false, markerOf(childAt(event->position().toPoint())) != nullptr};
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!interactive_ || !press_) {
        event->ignore();
        return;
    }
    const QPointF position = event->position();
    if (!press_->dragging) {
        // last stays at the press point until the threshold is passed, so slow movement adds up.
        // Animations stop only once the drag begins; a mere click leaves them running.
        if ((position - press_->last).manhattanLength() < QApplication::startDragDistance()) return;
        press_->dragging = true;
        stopAnimations();
        setCursor(Qt::ClosedHandCursor);
    }
    // The point under the pointer stays under it.
    const QPointF moved = position - press_->last;
    press_->last = position;
    applyCamera(clampedWorld(world_ - moved / scale()), zoom_);
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (!interactive_ || !press_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const Press press = *press_;
    // Cleared before tapped is emitted, so a slot finds no press pending.
    press_.reset();
    if (press.dragging) {
        unsetCursor();
    } else if (!press.onMarker) {
        emit tapped(pointAt(event->position()));
    }
}

void MapView::wheelEvent(QWheelEvent* event) {
    // Fine-grained devices send parts of a notch: a delta of 30 zooms by a quarter level. Purely
    // horizontal scrolling gives 0 and is passed on.
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (!interactive_ || notches == 0) {
        // A page holding the map scrolls on.
        event->ignore();
        return;
    }
    // Quick notches add up from the pending target: a second one at 5.4 on the way from 5 to 6
    // aims for 7, not 6.4. The state must be read before the stop below.
    const bool wheeling = wheelAnimation_->state() == QAbstractAnimation::Running;
    const double target = std::clamp((wheeling ? wheelTarget_ : zoom_) + notches, kMinZoom, kMaxZoom);
    cameraAnimation_->stop();
    wheelAnimation_->stop();
    wheelTarget_ = target;
    wheelPixel_ = event->position();
    // Taken from the camera as it stands, even mid-animation, so the picture does not jump. Each
    // step of the animation reads it, so it is set before the start.
    wheelWorld_ = worldAt(wheelPixel_);
    if (target != zoom_) {
        wheelAnimation_->setStartValue(zoom_);
        wheelAnimation_->setEndValue(target);
        wheelAnimation_->start();
    }
    event->accept();
}

// Works from the fixed wheelWorld_, so steps do not accumulate error. With the pointer 80 pixels
// right of the middle, the centre lies 10 world pixels west of its point at zoom 3 and 5 at zoom
// 4. At the world's edge the clamp wins and the point slides.
void MapView::zoomAbout(QPointF pixel, double zoom) {
    // The point under the pointer when the wheel turned stays under it.
    const QPointF offset = pixel - QPointF(width() / 2.0, height() / 2.0);
    applyCamera(clampedWorld(wheelWorld_ - offset / std::exp2(zoom)), zoom);
}

bool MapView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (Marker* marker = markerOf(watched)) return markerEvent(*marker, event);
            break;
        case QEvent::ChildAdded:
            // A marker that grows a child later is still dragged by it.
            if (markerOf(watched)) {
                // The new child gets the filter too, so widgets later added inside it are caught
                // in turn.
                if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                    watchMarker(child);
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// Returning true withholds the event from the marker and the map, so a press on a draggable marker
// neither pans nor taps.
bool MapView::markerEvent(Marker& marker, QEvent* event) {
    if (!interactive_ || !marker.draggable) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Converted to map coordinates, because the event's own position is relative to a widget that
    // moves with the drag.
    const QPointF position = mapFromGlobal(mouse->globalPosition());
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton) return false;
        stopAnimations();
        markerDrag_ = MarkerDrag{marker.widget, position, pixelOf(marker.point), false};
        return true;
    }
    if (!markerDrag_ || markerDrag_->marker != marker.widget) return false;
    const QPointF moved = position - markerDrag_->pressed;
    if (event->type() == QEvent::MouseMove) {
        if (!markerDrag_->dragging && moved.manhattanLength() < QApplication::startDragDistance())
            return true;
        markerDrag_->dragging = true;
        // The marker keeps the offset at which it was taken.
        const QPointF foot = markerDrag_->foot + moved;
        marker.widget->move(qRound(foot.x() - marker.widget->width() / 2.0),
                            qRound(foot.y() - marker.widget->height()));
        return true;
    }
    // Releasing another button does not end the drag.
    if (mouse->button() != Qt::LeftButton) return true;
    const MarkerDrag drag = *markerDrag_;
    markerDrag_.reset();
    if (!drag.dragging) return true;
    // Converted with the camera of this moment, so the point is the one under the marker's foot as
    // seen: taken at (100, 80) and moved by (30, 10), it is the point at pixel (130, 90).
    marker.point = pointAt(drag.foot + moved);
    placeMarker(marker);
    // Stays last: a slot may remove the marker, after which the reference is no longer valid.
    emit markerDropped(marker.widget, marker.point);
    return true;
}
