#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <chrono>
#include <optional>

#include "models/lat_lng.h"

class MapTileLayer;
class QLabel;
class QTimer;
class QVariantAnimation;

// A slippy map of Web Mercator raster tiles (the tile layer's address
// template), with a camera (centre and a fractional zoom), markers that are
// child widgets standing on their points, pan by dragging, zoom by the wheel
// about the pointer, camera animations, and the tile service's attribution
// always visible. Tiles that cannot load leave a grey placeholder with a
// short message.
class MapView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0;
    static constexpr double kMaxZoom = 19;
    static constexpr std::chrono::milliseconds kCameraAnimation{500};

    explicit MapView(QWidget* parent = nullptr);
    // A map of another layer than the app's (the benchmark's seeded tiles).
    explicit MapView(MapTileLayer& tiles, QWidget* parent = nullptr);
    ~MapView() override;

    LatLng center() const;
    double zoom() const;
    // Moves the camera at once (no animation); the zoom is clamped to the map's range.
    void setCamera(LatLng center, double zoom);
    // Moves the camera over the duration, keeping the zoom when none is given;
    // a later move replaces a running one.
    void animateTo(LatLng center, std::optional<double> zoom = std::nullopt,
                   std::chrono::milliseconds duration = kCameraAnimation);
    // The camera that shows every point at least `padding` pixels inside each
    // edge: the largest whole zoom that fits (at least kMinZoom, at most kMaxZoom).
    struct Camera {
        LatLng center;
        double zoom = 0;
    };
    Camera fitCamera(const QList<LatLng>& points, int padding) const;
    // Animates to fitCamera(points, padding); nothing for no points.
    void fitBounds(const QList<LatLng>& points, int padding);
    bool animating() const;

    // Off: taps, drags and the wheel do nothing, and markers cannot be dragged.
    void setInteractive(bool interactive);
    bool interactive() const { return interactive_; }
    void setBackgroundColor(const QColor& color);

    // The view's pixel of a point and the point of a pixel, for the current camera.
    QPointF pixelOf(LatLng point) const;
    LatLng pointAt(QPointF pixel) const;

    // The map takes the widget as its child and keeps its bottom centre on the
    // point. A draggable marker follows the pointer and reports markerDropped.
    void addMarker(QWidget* marker, LatLng point, bool draggable = false);
    void moveMarker(QWidget* marker, LatLng point);
    // Deletes the marker.
    void removeMarker(QWidget* marker);
    std::optional<LatLng> markerPoint(const QWidget* marker) const;

    // The tiles this map draws; shared by every map of the app.
    MapTileLayer& tiles() const;
    // True once every tile of the last frame failed to load: the view shows its message.
    bool showsFailure() const;

signals:
    // Once, when the map first has a size and its first frame is drawn.
    void ready();
    // A click (press and release without dragging) on the map, not on a marker.
    void tapped(LatLng point);
    void markerDropped(QWidget* marker, LatLng point);
    // After every camera change, animated steps included.
    void cameraChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Marker {
        QWidget* widget = nullptr;
        LatLng point;
        bool draggable = false;
    };
    // A press on the map, until its release.
    struct Press {
        QPointF last;
        bool dragging = false;
        bool onMarker = false;
    };
    // A press on a draggable marker, until its release.
    struct MarkerDrag {
        QWidget* marker = nullptr;
        QPointF pressed;
        QPointF foot;
        bool dragging = false;
    };
    // One tile's picture placed for the frame being drawn.
    struct Piece {
        QRect target;
        QImage image;
        QRect source;
    };

    // Moves the camera to a centre projected at zoom 0; the centre kept is the
    // exact one when given, else the projected one's point.
    void applyCamera(QPointF world, double zoom, std::optional<LatLng> exactCenter = std::nullopt);
    QPointF worldAt(QPointF pixel) const;
    double scale() const;
    void stopAnimations();
    void zoomAbout(QPointF pixel, double zoom);

    void placeMarker(const Marker& marker);
    void placeMarkers();
    void placeAttribution();
    Marker* markerOf(QObject* object);
    void watchMarker(QWidget* widget);
    bool markerEvent(Marker& marker, QEvent* event);

    // The pieces of the frame; true when they cover every pixel of it.
    bool collectPieces();
    void paintFailure(QPainter& painter);

    MapTileLayer& tiles_;
    bool interactive_ = true;
    LatLng center_;
    QPointF world_;
    double zoom_ = 2;
    QColor background_;
    QList<Marker> markers_;
    std::optional<Press> press_;
    std::optional<MarkerDrag> markerDrag_;
    QLabel* attribution_ = nullptr;
    QVariantAnimation* cameraAnimation_ = nullptr;
    double animationTargetZoom_ = 0;
    // The wheel eases towards its target zoom about the pointer's point.
    QVariantAnimation* wheelAnimation_ = nullptr;
    double wheelTarget_ = 0;
    QPointF wheelPixel_;
    QPointF wheelWorld_;
    // Kept between frames, so drawing allocates no list.
    QList<Piece> pieces_;
    bool showsFailure_ = false;
    bool anyFailed_ = false;
    // Draws again once failed tiles may be asked again, so a map left open
    // recovers when the tile server does.
    QTimer* retry_ = nullptr;
    bool readySent_ = false;
};
