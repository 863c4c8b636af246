#pragma once

#include <QList>

#include "models/lat_lng.h"
#include "models/product_request.h"
#include "models/store.h"
#include "shared/page_state_bases.h"
#include "utils/app_icons.h"

class MapMarkerWidget;
class MapView;

// The small map of the request page's delivery step: where the store is and
// where the request goes. It only shows: pointer input does nothing to it.
struct OrderMap {
    ProductRequest req;
    Store store;
};

// Frames the store and the delivery place once, after the first frame; later
// requests and stores move the markers, never the camera. A point (0, 0)
// stands for a place not set: neither the store nor the request shows a
// marker there, and nothing is framed for it.
class OrderMapState : public OrderMapStateBase {
    Q_OBJECT
public:
    static constexpr double kStartZoom = 10;
    static constexpr double kOnePointZoom = 16;
    static constexpr int kPadding = 50;
    static constexpr int kCornerRadius = 15;

    explicit OrderMapState(OrderMap map, QWidget* parent = nullptr);

    const OrderMap& widget() const { return map_; }
    void setRequest(const ProductRequest& req);
    void setStore(const Store& store);

    // The delivery place when the request has one, then the store's position when it has one.
    QList<LatLng> points() const;

    MapView* map() const { return view_; }
    MapMarkerWidget* storeMarker() const { return storeMarker_; }
    MapMarkerWidget* deliveryMarker() const { return deliveryMarker_; }

protected:
    void firstFrame() override;
    void build() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<LatLng> deliveryPoint() const;
    std::optional<LatLng> storePoint() const;
    // Adds, moves or removes the marker so that it stands on the point, if any.
    void placeMarker(MapMarkerWidget*& marker, AppIcons::Name icon, const std::optional<LatLng>& point);

    OrderMap map_;
    MapView* view_;
    MapMarkerWidget* storeMarker_ = nullptr;
    MapMarkerWidget* deliveryMarker_ = nullptr;
};
