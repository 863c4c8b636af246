#include "pages/orders/order_map.h"

#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include "models/location_data.h"
#include "models/my_geo_point.h"
#include "shared/address_picker/map_marker_widget.h"
#include "shared/map/map_view.h"

namespace {

std::optional<LatLng> orderMapPlace(const Address& address) {
    const LatLng point = MyGeoPoint::latlng(address.geopoint);
    if (point == LatLng{}) return std::nullopt;
    return point;
}

}  // namespace

OrderMapState::OrderMapState(OrderMap map, QWidget* parent)
    : OrderMapStateBase(parent), map_(std::move(map)), view_(new MapView(this)) {
    setObjectName(QStringLiteral("OrderMap"));
    view_->setObjectName(QStringLiteral("orderMapView"));
    view_->setInteractive(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // Centred on the store; without its position, on the delivery place, else
    // where the app's maps start.
    const LocationData& fallback = LocationData::defaultFirstLocation();
    const LatLng start =
        storePoint().value_or(deliveryPoint().value_or(LatLng{*fallback.latitude, *fallback.longitude}));
    view_->setCamera(start, kStartZoom);
    // The store first, so the delivery marker is drawn over it where they meet.
    placeMarker(storeMarker_, AppIcons::Name::storefront, storePoint());
    placeMarker(deliveryMarker_, AppIcons::Name::localShipping, deliveryPoint());
}

void OrderMapState::setRequest(const ProductRequest& req) {
    map_.req = req;
    setState();
}

void OrderMapState::setStore(const Store& store) {
    map_.store = store;
    setState();
}

std::optional<LatLng> OrderMapState::deliveryPoint() const {
    if (!map_.req.location) return std::nullopt;
    return orderMapPlace(*map_.req.location);
}

std::optional<LatLng> OrderMapState::storePoint() const {
    return orderMapPlace(map_.store.address);
}

QList<LatLng> OrderMapState::points() const {
    QList<LatLng> points;
    if (const auto delivery = deliveryPoint()) points << *delivery;
    if (const auto store = storePoint()) points << *store;
    return points;
}

void OrderMapState::placeMarker(MapMarkerWidget*& marker, AppIcons::Name icon,
                                const std::optional<LatLng>& point) {
    if (!point) {
        if (marker) view_->removeMarker(marker);
        marker = nullptr;
        return;
    }
    if (marker) {
        view_->moveMarker(marker, *point);
        return;
    }
    marker = new MapMarkerWidget(icon);
    view_->addMarker(marker, *point);
    // A delivery marker that comes later still stands above the store's.
    if (deliveryMarker_) deliveryMarker_->raise();
}

void OrderMapState::build() {
    placeMarker(storeMarker_, AppIcons::Name::storefront, storePoint());
    placeMarker(deliveryMarker_, AppIcons::Name::localShipping, deliveryPoint());
}

void OrderMapState::firstFrame() {
    const QList<LatLng> places = points();
    if (places.isEmpty()) return;
    if (places.size() == 1) {
        view_->animateTo(places.first(), kOnePointZoom);
        return;
    }
    view_->fitBounds(places, kPadding);
}

void OrderMapState::resizeEvent(QResizeEvent* event) {
    OrderMapStateBase::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
