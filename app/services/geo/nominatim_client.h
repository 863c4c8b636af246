#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include "models/lat_lng.h"
#include "services/geo/geocoder_place.h"
#include "services/geo/request_throttle.h"
#include "services/web/web_service_client.h"

// OpenStreetMap Nominatim, used as its usage policy asks: every request names
// the application and a contact, and requests from this program go out at
// most one a second.
class NominatimClient {
public:
    NominatimClient();

    // Fails with the answer's "error" text, or when the request fails.
    QCoro::Task<GeocoderPlace> reverse(LatLng point, QString language) const;
    // Places of Algeria matching the text, in the service's order.
    QCoro::Task<QList<GeocoderPlace>> search(QString text, QString language) const;

    // The one throttle all clients share.
    static RequestThrottle& throttle();

private:
    QCoro::Task<QVariant> fetch(QString path, WebServiceClient::Query query) const;

    WebServiceClient client_;
};
