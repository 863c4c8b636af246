#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QVariantMap>
#include <optional>

#include "models/lat_lng.h"

// A driving route through points, from the routing web service, as its
// GeoJSON answer. Never fails: a failure is printed and gives nothing.
class DirectionsService {
public:
    // Nothing, and no request, with fewer than two points.
    static QCoro::Task<std::optional<QVariantMap>> getDirections(QList<LatLng> points);
};
