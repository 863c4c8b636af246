/*
 * Asks Nominatim for places over HTTP and turns its JSON into GeocoderPlace values. Both lookups
 * start from the same base query, add their own fields and go through one fetch, which waits for a
 * turn of the shared throttle, sends the request and turns unreadable or error answers into
 * exceptions. The lookups then check for the shape they expect, a map for a reverse lookup and a
 * list for a search.
 */
#include "services/geo/nominatim_client.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include "interceptors/web_service_settings.h"
#include "models/json_reader.h"
#include "services/app_services.h"
#include "services/web/web_service_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString coordinateText(double value) {
    // The shortest digits that read back as the same double, without an exponent: 0.00001 is sent
    // as "0.00001", not "1e-05".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

WebServiceClient::Query detailsQuery(const QString& language) {
    return {{u"format"_s, u"jsonv2"_s},
            {u"addressdetails"_s, u"1"_s},
            {u"extratags"_s, u"1"_s},
            {u"namedetails"_s, u"1"_s},
            {u"accept-language"_s, language}};
}

}  // namespace

NominatimClient::NominatimClient()
    : client_(WebServiceSettings::nominatim(),
              {{"User-Agent", WebServiceSettings::userAgent()}, {"Accept", "application/json"}}) {}

RequestThrottle& NominatimClient::throttle() {
    return AppServices::current().nominatimThrottle();
}

QCoro::Task<QVariant> NominatimClient::fetch(QString path, WebServiceClient::Query query) const {
    // The wait comes before get(), so the request is made only once the throttle has let this
    // caller through.
    auto turn = throttle().turn();
    co_await turn;
    auto request = client_.get(path, query);
    const QByteArray body = co_await request;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw FormatError("Nominatim's answer is not JSON: " + parseError.errorString().toStdString());
    const QVariant answer = document.toVariant();
    // An error may arrive as a well-formed answer, so the body is checked as well. Its "error"
    // value is either a map with a "message" or plain text; both end up as the exception's text.
    if (answer.typeId() == QMetaType::QVariantMap && answer.toMap().contains(u"error"_s)) {
        const QVariant error = answer.toMap().value(u"error"_s);
        const QString text = error.typeId() == QMetaType::QVariantMap
                                 ? error.toMap().value(u"message"_s).toString()
                                 : error.toString();
        throw WebServiceError(text.toStdString(), 200);
    }
    co_return answer;
}

QCoro::Task<GeocoderPlace> NominatimClient::reverse(LatLng point, QString language) const {
    WebServiceClient::Query query = detailsQuery(language);
    query.append({u"zoom"_s, u"17"_s});
    query.append({u"lat"_s, coordinateText(point.latitude)});
    query.append({u"lon"_s, coordinateText(point.longitude)});
    auto request = fetch(u"/reverse"_s, query);
    const QVariant answer = co_await request;
    co_return GeocoderPlace::fromJson(json::asMap(answer, u"Nominatim's reverse answer"_s));
}

QCoro::Task<QList<GeocoderPlace>> NominatimClient::search(QString text, QString language) const {
    WebServiceClient::Query query = detailsQuery(language);
    query.append({u"q"_s, text});
    query.append({u"countrycodes"_s, u"dz"_s});
    auto request = fetch(u"/search"_s, query);
    const QVariant answer = co_await request;
    // An empty list passes this check and gives an empty result, not an error.
    if (answer.typeId() != QMetaType::QVariantList)
        throw FormatError("Nominatim's search answer is not a list");
    QList<GeocoderPlace> places;
    for (const QVariant& item : answer.toList())
        places.append(GeocoderPlace::fromJson(json::asMap(item, u"a Nominatim search result"_s)));
    co_return places;
}
