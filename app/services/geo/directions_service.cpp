/*
 * Asks the routing service for a driving route and returns its JSON answer as a map. The points
 * and the interface language go out in a POST body, and the reply is accepted only if it is a JSON
 * object. Standard exceptions from the request or the parsing meet in one handler, which prints
 * them and lets the function end with nothing.
 */
#include "services/geo/directions_service.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "extensions/my_map.h"
#include "interceptors/web_service_settings.h"
#include "services/geo/direction_profile.h"
#include "services/web/web_service_client.h"
#include "utils/local_s.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Longitude first, as GeoJSON writes points.
QByteArray requestBody(const QList<LatLng>& points, const QString& language) {
    QJsonArray coordinates;
    // Latitude 36.7 and longitude 3.1 become [3.1,36.7]; swapped, the route would be sought
    // somewhere else.
    for (const LatLng& point : points) coordinates.append(QJsonArray{point.longitude, point.latitude});
    return QJsonDocument(QJsonObject{{u"coordinates"_s, coordinates}, {u"language"_s, language}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

QCoro::Task<std::optional<QVariantMap>> DirectionsService::getDirections(QList<LatLng> points) {
    if (points.size() < 2) co_return std::nullopt;
    try {
        WebServiceClient::Headers headers;
        // The header is left out when no key is set, so no blank Authorization value is sent.
        if (const QString key = WebServiceSettings::routingApiKey(); !key.isEmpty())
            headers.append({"Authorization", key.toUtf8()});
        const WebServiceClient client(WebServiceSettings::routing(), headers);
        const QString path = u"/v2/directions/"_s + string(DirectionProfile::driving_car) + u"/geojson"_s;
        auto request = client.post(path, requestBody(points, LocalS::languageCode()), "application/json");
        const QByteArray body = co_await request;
        // A blank answer means no route and isn't treated as an error, so nothing is printed for
        // it.
        if (body.trimmed().isEmpty()) co_return std::nullopt;

        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        // Valid JSON with an array at the top is refused too. The throw is caught below, so the
        // caller gets nothing instead of an exception.
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw std::runtime_error("The route answer is not a JSON object");
        const QVariantMap route = document.object().toVariantMap();
        qDebug().noquote() << MyMap::prittyString(route);
        co_return route;
    } catch (const std::exception& error) {
        qDebug().noquote() << "Directions:" << error.what();
    }
    co_return std::nullopt;
}
