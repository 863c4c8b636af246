/*
 * Looks up addresses, and the user's country and currency, through several web services and brings
 * the results into the app's own types. The two IP code lookups share ipCode(), which answers with
 * a default when the service fails or replies with something else. Address lookups go through
 * Nominatim first and osmAddress() as the fallback, with ReverseLookupChain deciding between them,
 * and both routes end in MyPlace::toAddress(). Apart from the code lookups, nothing here catches
 * errors, so they travel on to whoever awaits the result.
 */
#include "services/geo/geo_coding_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/web_service_settings.h"
#include "models/json_reader.h"
#include "services/geo/my_place.h"
#include "services/geo/nominatim_client.h"
#include "services/geo/osm_address_to_place.h"
#include "services/geo/reverse_geocoder_address.h"
#include "services/geo/reverse_lookup_chain.h"
#include "services/web/web_service_client.h"
#include "utils/local_s.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The IP-geolocation service is asked with the headers of a browser page load.
WebServiceClient ipGeolocationClient() {
    return WebServiceClient(
        WebServiceSettings::ipGeolocation(),
        {{"accept",
          "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;q=0.8"},
         {"accept-language", "en-GB,en;q=0.7"},
         {"cache-control", "no-cache"},
         {"pragma", "no-cache"},
         {"sec-ch-ua", "\"Chromium\";v=\"142\", \"Brave\";v=\"142\", \"Not_A Brand\";v=\"99\""},
         {"sec-ch-ua-mobile", "?0"},
         {"sec-ch-ua-platform", "\"Windows\""},
         {"sec-fetch-dest", "document"},
         {"sec-fetch-mode", "navigate"},
         {"sec-fetch-site", "none"},
         {"sec-fetch-user", "?1"},
         {"sec-gpc", "1"},
         {"upgrade-insecure-requests", "1"},
         {"user-agent",
          "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
          "Chrome/142.0.0.0 Safari/537.36"}});
}

// The code the service answers as plain text, when it is one: anything else
// (an error page, a rate-limit notice) must not become the user's country.
QCoro::Task<QString> ipCode(QString path, int letters, QString fallback) {
    try {
        const WebServiceClient client = ipGeolocationClient();
        auto request = client.get(path);
        const QByteArray body = co_await request;
        const QString answer = QString::fromUtf8(body).trimmed();
        static const QRegularExpression code(u"^[A-Za-z]+$"_s);
        // With two letters wanted, "dz" and a line break are trimmed and give "DZ", while "Error"
        // fails on length and "D1" on the pattern. Both tests are needed, as the pattern accepts
        // any number of letters.
        if (answer.size() == letters && code.match(answer).hasMatch()) co_return answer.toUpper();
    } catch (const std::exception&) {
        // Offline or refused: the default stands, silently.
    }
    // Reached after an exception and after an answer of the wrong shape alike, so the caller can't
    // tell a default from a real answer.
    co_return fallback;
}

QString coordinateText(double value) {
    // Fixed notation keeps exponents out of the request path: 0.00001 stays "0.00001" and doesn't
    // become "1e-05". The shortest form still reads back as the same double.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QCoro::Task<Address> nominatimAddress(LatLng point, QString language) {
    // The client lives in this coroutine's frame, so it stays alive until the awaited request has
    // finished.
    const NominatimClient client;
    auto request = client.reverse(point, language);
    const GeocoderPlace place = co_await request;
    co_return MyPlace::toAddress(place);
}

}  // namespace

QCoro::Task<QString> GeoCodingService::ipCurrency() {
    // Currency codes have three letters and country codes two; the length passed here has to fit
    // the default beside it, which isn't checked.
    auto lookup = ipCode(u"currency"_s, 3, u"DZD"_s);
    QString currency = co_await lookup;
    co_return currency;
}

QCoro::Task<QString> GeoCodingService::ipCountry() {
    auto lookup = ipCode(u"country"_s, 2, u"DZ"_s);
    QString country = co_await lookup;
    co_return country;
}

QCoro::Task<Address> GeoCodingService::getAddress(LatLng point) {
    // Read once before the chain starts, so a language change during the lookup can't give the
    // attempts different languages. The lambdas copy the point and the language, since they run
    // after this line and the first may run twice.
    const QString language = LocalS::languageCode();
    auto lookup = ReverseLookupChain::run([point, language] { return nominatimAddress(point, language); },
                                          [point] { return osmAddress(point); }, lookupLimit_);
    Address address = co_await lookup;
    co_return address;
}

QCoro::Task<QList<Address>> GeoCodingService::search(QString text) {
    const NominatimClient client;
    auto request = client.search(text, LocalS::languageCode());
    const QList<GeocoderPlace> places = co_await request;
    QList<Address> addresses;
    addresses.reserve(places.size());
    // Keeps the order in which the service ranked the places; no match gives an empty list, not an
    // error.
    for (const GeocoderPlace& place : places) addresses.append(MyPlace::toAddress(place));
    co_return addresses;
}

QCoro::Task<std::optional<Address>> GeoCodingService::ip2Address() {
    const HttpsCallable ip2location = CloudFunctionsMiddleware::instance().httpsCallable(u"ip2location"_s);
    auto call = ip2location();
    const CFunRuturnResult result = co_await call;
    co_return Address::fromIP2Location(result.data);
}

QCoro::Task<Address> GeoCodingService::osmAddress(LatLng point) {
    // Called without an API key: the service's free tier.
    const WebServiceClient client(WebServiceSettings::reverseGeocoder());
    // Latitude comes first here, unlike in the directions request: 36.75 and 3.06 ask for
    // "/36.75,3.06" with geoit=json.
    auto request =
        client.get(u"/"_s + coordinateText(point.latitude) + u',' + coordinateText(point.longitude),
                   {{u"geoit"_s, u"json"_s}});
    const QByteArray body = co_await request;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // An error page or a JSON array ends in a FormatError, so it can't be read as an address with
    // empty fields.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw FormatError("The reverse geocoder's answer is not a JSON object");
    const auto answer = ReverseGeocoderAddress::fromJson(document.object().toVariantMap());
    // The requested point goes along with the answer, so the conversion has both to build the
    // place from.
    co_return MyPlace::toAddress(OSMAddressToPlace::toPlace(answer, point));
}
