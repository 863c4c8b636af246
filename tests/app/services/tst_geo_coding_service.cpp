/*
 * Checks GeoCodingService against web servers faked on the loopback interface, so no test depends
 * on a real geocoder. Before each test the service settings are pointed at fresh fakes; a test
 * then scripts their answers, awaits the task the service returns, and compares both the result
 * and the requests the fakes recorded. The reverse lookup gets the closest look: two tries at
 * Nominatim under a shared time limit, then a fallback service. Search, the location of an IP
 * address and the country and currency codes follow. The lookup limit, the throttle, the settings
 * and the cloud functions address are process-wide, so the tests depend on these being set before
 * the service is called.
 */
#include <QtTest>

#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/web_service_settings.h"
#include "services/geo/geo_coding_service.h"
#include "services/geo/nominatim_client.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/language_switch.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeWebServer;

namespace {

// Long enough for two loopback answers on a busy machine built with the sanitizers.
constexpr auto kLimit = 600ms;
// Answers that come after the limit, yet before a fallback started at the limit.
constexpr auto kLate = 2 * kLimit;

// Differs from the points in the canned answers (36.7541, 3.0592 and 36.77, 3.06), so a test can
// tell whether an address took its point from the query or from the answer.
const LatLng kAlgiers{36.7538, 3.0588};

// Derives the OSM id from the place id, so 1234 gives 12340 and a mix-up of the two ids shows. The
// coordinates are strings, which the service has to turn into numbers, and there is no "state"
// key.
QVariantMap nominatimPlace(qlonglong placeId, const QString& road) {
    return {{"place_id", placeId},
            {"osm_id", placeId * 10},
            {"lat", "36.7541"},
            {"lon", "3.0592"},
            {"display_name", road + u", Alger"_s},
            {"address", QVariantMap{{"road", road},
                                    {"city", "Alger"},
                                    {"country", "Algérie"},
                                    {"country_code", "dz"},
                                    {"ISO3166-2-lvl4", "DZ-16"}}}};
}

// An "ip2location" answer; the first line comes from "as_info".
QVariantMap ipAnswer() {
    // The longitude is a whole number on purpose: the reader must accept 3 as well as 36.7372.
    return {{"latitude", 36.7372},
            {"longitude", 3},
            {"city_name", "Alger"},
            {"region_name", "Alger"},
            {"country_name", "Algeria"},
            {"country_code", "DZ"},
            {"zip_code", "16000"},
            {"district", "Sidi M'Hamed"},
            {"as_info", QVariantMap{{"as_name", "Algerie Telecom"}}}};
}

// Here "prov" carries the country code and "region" the state. The coordinates differ from the
// queried point, so using them by mistake would be noticed.
QVariantMap fallbackAnswer() {
    // The fallback service writes the parts it does not know as empty objects.
    return {{"staddress", "Rue Didouche Mourad"},
            {"stnumber", "12"},
            {"city", QVariantMap()},
            {"prov", "DZ"},
            {"country", "Algeria"},
            {"region", "Alger"},
            {"postal", QVariantMap()},
            {"latt", "36.77000"},
            {"longt", "3.06000"}};
}

// ErrorText is a well-formed JSON answer that reports an error in its body, Failure a plain 503,
// and Silent a request that gets no answer, which only the time limit can end.
enum class Nominatim { FirstPlace, SecondPlace, Failure, ErrorText, LatePlace, Silent };
enum class Fallback { Place, Failure, Slow };

FakeAnswer nominatimAnswer(Nominatim kind) {
    switch (kind) {
        case Nominatim::FirstPlace:
            return FakeAnswer::json(nominatimPlace(1, u"Rue A"_s));
        case Nominatim::SecondPlace:
            return FakeAnswer::json(nominatimPlace(2, u"Rue B"_s));
        case Nominatim::Failure:
            return FakeAnswer::text("busy", 503);
        case Nominatim::ErrorText:
            return FakeAnswer::json(QVariantMap{{"error", "Unable to geocode"}});
        case Nominatim::LatePlace: {
            FakeAnswer late = FakeAnswer::json(nominatimPlace(1, u"Rue A"_s));
            late.delay = kLate;
            return late;
        }
        case Nominatim::Silent:
            return FakeAnswer::silent();
    }
    // The switch has no default, so a compiler can warn when a new enumerator is left out; this
    // return is only for values outside the enumeration.
    return {};
}

FakeAnswer fallbackAnswerOf(Fallback kind) {
    switch (kind) {
        case Fallback::Place:
            return FakeAnswer::json(fallbackAnswer());
        case Fallback::Failure:
            return FakeAnswer::text("quota exceeded", 403);
        case Fallback::Slow: {
            FakeAnswer slow = FakeAnswer::json(fallbackAnswer());
            slow.delay = kLate;
            return slow;
        }
    }
    return {};
}

}  // namespace

// These let the types travel through the QVariant cells of the data tables. The macro specializes
// a Qt template, so it has to stand at global scope, even for enums from the unnamed namespace.
Q_DECLARE_METATYPE(QList<Nominatim>)
Q_DECLARE_METATYPE(Fallback)
Q_DECLARE_METATYPE(std::optional<QString>)

class GeoCodingServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::LanguageSwitch> language_;
    // The fakes are made anew for each data row, so their queues are empty and their request
    // counts start at zero.
    std::unique_ptr<FakeWebServer> nominatim_;
    std::unique_ptr<FakeWebServer> fallback_;
    std::unique_ptr<FakeWebServer> ipService_;
    // Created first in init() and released last in cleanup(). Implicit destruction would run
    // against the order of declaration and take this member first, hence the explicit resets.
    std::unique_ptr<testing::AppServicesFixture> services_;

    // Every service on its fake; the French interface.
    void pointServicesAtFakes(const QUrl& ipService) {
        // nominatim_ and fallback_ must exist by now. The IP service comes in as a parameter so
        // that a test can swap in an address where nothing listens. The "web/site" value turns up
        // again in the User-Agent check.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/nominatim", nominatim_->url().toString()},
                                   {"services/reverseGeocoder", fallback_->url().toString()},
                                   {"services/ipGeolocation", ipService.toString()},
                                   {"web/site", "https://tavok.example"}});
    }

private slots:
    // Runs once, before the first test; the limit then holds for the whole run, and the timing
    // rows rely on it.
    void initTestCase() { GeoCodingService::setLookupLimit(kLimit); }

    // Qt Test calls this before each test function and again before each row of its data table.
    void init() {
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
        // The throttle is shared by the Nominatim requests of the whole process. A short interval
        // keeps the second try of a lookup far inside the 600 ms limit.
        NominatimClient::throttle().setInterval(10ms);
        language_ = std::make_unique<testing::LanguageSwitch>();
        language_->use("fr");
        nominatim_ = std::make_unique<FakeWebServer>();
        fallback_ = std::make_unique<FakeWebServer>();
        ipService_ = std::make_unique<FakeWebServer>();
        pointServicesAtFakes(ipService_->url(u"/"_s));
    }

    // Runs after a failed test too, so the next one does not inherit its settings. The settings
    // are withdrawn first, while the servers they name are still up.
    void cleanup() {
        WebServiceSettings::setValues(std::nullopt);
        nominatim_.reset();
        fallback_.reset();
        ipService_.reset();
        language_.reset();
        services_.reset();
    }

    // Each row scripts the Nominatim answers in the order of the tries, plus one fallback answer,
    // and states how many requests each server should see. The counts matter as much as the name:
    // they show that the chain stops at the first usable answer.
    void reverseLookupChain_data() {
        QTest::addColumn<QList<Nominatim>>("nominatimAnswers");
        QTest::addColumn<Fallback>("fallback");
        QTest::addColumn<QString>("expectedName");  // empty: the lookup fails
        QTest::addColumn<int>("nominatimRequests");
        QTest::addColumn<int>("fallbackRequests");
        // True demands that at least the limit has passed; false leaves the time unchecked.
        QTest::addColumn<bool>("waitsForTheLimit");

        // The fallback answer has an empty object for the city, and a missing part is written as
        // "null" in the display name.
        const QString fallbackName = u"Rue Didouche Mourad, null, Algeria"_s;
        QTest::newRow("first answers")
            << QList{Nominatim::FirstPlace} << Fallback::Place << u"Rue A, Alger"_s << 1 << 0 << false;
        QTest::newRow("first fails early, second answers")
            << QList{Nominatim::Failure, Nominatim::SecondPlace} << Fallback::Place << u"Rue B, Alger"_s << 2
            << 0 << false;
        // An error in the body counts as a failed try, just like a 503, and leads to the second
        // request.
        QTest::newRow("first answers an error text, second answers")
            << QList{Nominatim::ErrorText, Nominatim::SecondPlace} << Fallback::Place << u"Rue B, Alger"_s
            << 2 << 0 << false;
        QTest::newRow("both fail early: fallback at once")
            << QList{Nominatim::Failure, Nominatim::Failure} << Fallback::Place << fallbackName << 2 << 1
            << false;
        // Counted from the start, the lookup gives up on Nominatim at about 600 ms, the late "Rue
        // A" comes at about 1200 ms and the slow fallback at about 1800 ms. Rue A thus arrives
        // first and must still lose. The single Nominatim request shows that a slow try is not
        // repeated.
        QTest::newRow("first late: fallback at the limit, the late answer ignored")
            << QList{Nominatim::LatePlace} << Fallback::Slow << fallbackName << 1 << 1 << true;
        QTest::newRow("first fails early, second silent: fallback at the limit")
            << QList{Nominatim::Failure, Nominatim::Silent} << Fallback::Place << fallbackName << 2 << 1
            << true;
        // The limit covers the Nominatim part only: the fallback takes 1200 ms by itself, twice
        // the limit, and its answer is still used.
        QTest::newRow("fallback slower than the limit still counts")
            << QList{Nominatim::Silent} << Fallback::Slow << fallbackName << 1 << 1 << true;
        // With the last link of the chain broken, the task throws; the empty name selects that
        // branch in the test.
        QTest::newRow("fallback fails too") << QList{Nominatim::Failure, Nominatim::ErrorText}
                                            << Fallback::Failure << QString() << 2 << 1 << false;
        QTest::newRow("silent, then the fallback fails")
            << QList{Nominatim::Silent} << Fallback::Failure << QString() << 1 << 1 << true;
    }

    void reverseLookupChain() {
        QFETCH(QList<Nominatim>, nominatimAnswers);
        QFETCH(Fallback, fallback);
        QFETCH(QString, expectedName);
        QFETCH(int, nominatimRequests);
        QFETCH(int, fallbackRequests);
        QFETCH(bool, waitsForTheLimit);
        // Queued answers are used up one per request, so the first entry meets the first try and
        // the second entry the retry.
        for (Nominatim answer : nominatimAnswers)
            nominatim_->queueAnswer("/reverse", nominatimAnswer(answer));
        // The star matches whatever path is asked for, as the fallback request carries the
        // coordinates in its path.
        fallback_->setAnswer("*", fallbackAnswerOf(fallback));

        QElapsedTimer clock;
        clock.start();
        if (expectedName.isEmpty()) {
            // Accepts any exception derived from std::exception; these rows check that the lookup
            // fails, not with which message.
            QVERIFY_THROWS_EXCEPTION(std::exception,
                                     testing::awaitTask(GeoCodingService::getAddress(kAlgiers)));
        } else {
            const Address address = testing::awaitTask(GeoCodingService::getAddress(kAlgiers));
            QCOMPARE(address.display_name, expectedName);
        }
        // Only a lower bound is tested, since an upper one would break on a busy machine. The
        // clock starts before the call, so the measured time includes the full wait.
        if (waitsForTheLimit)
            QVERIFY2(clock.elapsed() >= kLimit.count(), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(nominatim_->requestCount("/reverse"), nominatimRequests);
        QCOMPARE(fallback_->requestCount(), fallbackRequests);
    }

    void reverseAsksNominatimAsItsPolicyWants() {
        nominatim_->setAnswer("/reverse", FakeAnswer::json(nominatimPlace(1234, u"Rue Larbi Ben M'hidi"_s)));

        const Address address = testing::awaitTask(GeoCodingService::getAddress(kAlgiers));

        const auto requests = nominatim_->requests();
        // QCOMPARE leaves the function when it fails, so first() below is not reached with an
        // empty list.
        QCOMPARE(requests.size(), 1);
        const auto& request = requests.first();
        QCOMPARE(request.method, "GET");
        // The whole map is compared, so an extra, missing or repeated parameter fails the test.
        // The "fr" comes from the language chosen in init().
        const QMultiMap<QString, QString> expectedQuery{
            {"format", "jsonv2"},    {"zoom", "17"},     {"lat", "36.7538"},   {"lon", "3.0588"},
            {"addressdetails", "1"}, {"extratags", "1"}, {"namedetails", "1"}, {"accept-language", "fr"}};
        QCOMPARE(request.query, expectedQuery);
        const QByteArray agent = request.headers.value("user-agent");
        // The agent must name the application and its site and must not pass for a browser.
        QVERIFY2(agent.startsWith("TavokQuilm") && agent.contains("+https://tavok.example") &&
                     !agent.contains("Mozilla"),
                 agent.constData());

        QCOMPARE(address.place_id, 1234);
        QCOMPARE(address.osm_id, 12340);
        // The point is that of the place found, not the queried one, with the strings "36.7541"
        // and "3.0592" read as numbers.
        QCOMPARE(address.geopoint, (engine::GeoPoint{36.7541, 3.0592}));
        QCOMPARE(address.display_name, u"Rue Larbi Ben M'hidi, Alger"_s);
        QCOMPARE(address.road, u"Rue Larbi Ben M'hidi"_s);
        QCOMPARE(address.city, u"Alger"_s);
        QCOMPARE(address.country_code, u"dz"_s);
        // Parts that the answer lacks stay unset instead of becoming empty strings. The
        // ISO3166-2-lvl4 key does not fill the state either.
        QCOMPARE(address.firstLine, std::nullopt);
        QCOMPARE(address.state, std::nullopt);
    }

    // Calls the fallback step directly, without the Nominatim tries before it.
    void fallbackAnswerBecomesAnAddressAtTheQueriedPoint() {
        fallback_->setAnswer("*", FakeAnswer::json(fallbackAnswer()));

        const Address address = testing::awaitTask(GeoCodingService::osmAddress(kAlgiers));

        const auto requests = fallback_->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, u"/36.7538,3.0588"_s);
        QCOMPARE(requests.first().queryValue("geoit"), u"json"_s);
        QCOMPARE(address.display_name, u"Rue Didouche Mourad, null, Algeria"_s);
        // The address keeps the queried 36.7538, 3.0588; the 36.77000, 3.06000 of the answer is
        // left aside.
        QCOMPARE(address.geopoint, (engine::GeoPoint{kAlgiers.latitude, kAlgiers.longitude}));
        // The fallback has no such ids, and zero marks their absence.
        QCOMPARE(address.place_id, 0);
        QCOMPARE(address.osm_id, 0);
        QCOMPARE(address.road, u"Rue Didouche Mourad"_s);
        QCOMPARE(address.house_number, u"12"_s);
        QCOMPARE(address.state, u"Alger"_s);
        QCOMPARE(address.country, u"Algeria"_s);
        QCOMPARE(address.country_code, u"DZ"_s);
        // The empty objects in the answer must be read as unset, not as empty text.
        QCOMPARE(address.city, std::nullopt);
        QCOMPARE(address.postcode, std::nullopt);
        QVERIFY(address.isNotEmpty());
    }

    // The error sits in the body, so the service has to look there. Catching by hand instead of
    // using QVERIFY_THROWS_EXCEPTION gives access to the message, which must keep the code as
    // text, leading zero included.
    void fallbackErrorCodeFails() {
        fallback_->setAnswer(
            "*",
            FakeAnswer::json(QVariantMap{
                {"success", false}, {"error", QVariantMap{{"code", "018"}, {"description", "No result."}}}}));
        try {
            testing::awaitTask(GeoCodingService::osmAddress(kAlgiers));
            QFAIL("an error answer gave an address");
        } catch (const std::exception& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("018"), error.what());
        }
    }

    void searchConvertsEveryPlaceInOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"Bab Ezzouar"_s;
        // Unless each character is escaped, "+" could turn into a space, "&" start a new
        // parameter, "#" cut the query off, and the literal "%20" be decoded into a space.
        QTest::newRow("characters that split a query") << u"C+D & E=F #1 %20"_s;
        QTest::newRow("arabic") << u"باب الزوار"_s;
    }

    void searchConvertsEveryPlaceInOrder() {
        QFETCH(QString, text);
        // The ids run 7, 3 and the roads B, A, so sorting by either would swap the places and fail
        // the test.
        nominatim_->setAnswer("/search", FakeAnswer::json(QVariantList{nominatimPlace(7, u"Rue B"_s),
                                                                       nominatimPlace(3, u"Rue A"_s)}));

        const QList<Address> addresses = testing::awaitTask(GeoCodingService::search(text));

        QCOMPARE(addresses.size(), 2);
        QCOMPARE(addresses[0].place_id, 7);
        QCOMPARE(addresses[0].road, u"Rue B"_s);
        QCOMPARE(addresses[1].place_id, 3);
        const auto requests = nominatim_->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, u"/search"_s);
        QCOMPARE(requests.first().queryValue("q"), text);
        QCOMPARE(requests.first().queryValue("countrycodes"), u"dz"_s);
        QCOMPARE(requests.first().queryValue("format"), u"jsonv2"_s);
        QCOMPARE(requests.first().queryValue("accept-language"), u"fr"_s);
    }

    void searchPassesFailuresOn_data() {
        // A QVariant column, because the body is a list in some rows and a map in another.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QVariantMap withoutOsmId = nominatimPlace(5, u"Rue C"_s);
        withoutOsmId.remove("osm_id");
        // The body is a valid empty list, so the failure can only come from the status.
        QTest::newRow("server error") << QVariant(QVariantList()) << 500 << u"500"_s;
        QTest::newRow("error text") << QVariant(QVariantMap{{"error", "Nothing to search for"}}) << 200
                                    << u"Nothing to search for"_s;
        // The first place is complete, yet the search fails as a whole: one bad place is neither
        // dropped nor returned half filled.
        QTest::newRow("a place without an OSM id")
            << QVariant(QVariantList{nominatimPlace(4, u"Rue D"_s), withoutOsmId}) << 200 << u"OSM id"_s;
    }

    void searchPassesFailuresOn() {
        QFETCH(QVariant, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        nominatim_->setAnswer("/search", FakeAnswer::json(answer, status));
        try {
            testing::awaitTask(GeoCodingService::search(u"Oran"_s));
            QFAIL("the search did not fail");
        } catch (const std::exception& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
    }

    // Starts two searches without waiting in between and checks when the second reaches the
    // server.
    void nominatimRequestsAreSpacedByTheThrottle() {
        constexpr auto interval = 300ms;
        NominatimClient::throttle().setInterval(interval);
        nominatim_->setAnswer("/search", FakeAnswer::json(QVariantList()));

        // Taken before either search starts. Measuring from the arrival of the first request would
        // be fragile: sent at 0 ms but arriving at 40 ms, with the second arriving at 310 ms, it
        // would show a gap of 270 ms although the throttle held.
        const auto asked = std::chrono::steady_clock::now();
        auto first = GeoCodingService::search(u"Oran"_s);
        auto second = GeoCodingService::search(u"Blida"_s);
        testing::awaitTask(std::move(first));
        testing::awaitTask(std::move(second));
        // Set back before the checks, because a failing QCOMPARE would leave the function early.
        NominatimClient::throttle().setInterval(10ms);

        // Both were asked for at once; the second had to wait its turn.
        const auto requests = nominatim_->requests();
        QCOMPARE(requests.size(), 2);
        // The throttle must also keep the order in which the searches were started.
        QCOMPARE(requests[1].queryValue("q"), u"Blida"_s);
        // The cast drops fractions, so a wait of 299.9 ms counts as 299 and does not pass for 300.
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(requests[1].arrived - asked);
        QVERIFY2(waited >= interval, qPrintable(QString::number(waited.count())));
    }

    void ip2AddressReadsTheCloudFunctionsAnswer_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<std::optional<QString>>("firstLine");

        QVariantMap translated = ipAnswer();
        // "city_name" remains in the answer, so this row shows that the nested translation takes
        // precedence over it.
        translated.insert("city", QVariantMap{{"translation", QVariantMap{{"value", "El Djazaïr"}}}});
        QVariantMap withoutOperator = ipAnswer();
        withoutOperator.remove("as_info");
        // A missing region appears as "null" in the display name, while a missing operator leaves
        // the first line unset.
        withoutOperator.remove("region_name");
        QTest::newRow("names") << ipAnswer() << u"Alger, Alger, Algeria"_s
                               << std::optional<QString>(u"Algerie Telecom"_s);
        QTest::newRow("translated city first")
            << translated << u"El Djazaïr, Alger, Algeria"_s << std::optional<QString>(u"Algerie Telecom"_s);
        QTest::newRow("no operator, no region")
            << withoutOperator << u"Alger, null, Algeria"_s << std::optional<QString>();
    }

    void ip2AddressReadsTheCloudFunctionsAnswer() {
        QFETCH(QVariantMap, answer);
        QFETCH(QString, displayName);
        QFETCH(std::optional<QString>, firstLine);
        // Lives in the test itself, so it must stay in scope until the task has been awaited. The
        // base URL is set on a shared instance, so it has to be set before ip2Address() is called.
        FakeWebServer functions;
        functions.setAnswer("/ip2location", FakeAnswer::json(answer));
        CloudFunctionsMiddleware::instance().setBaseUrl(functions.url().toString());

        const std::optional<Address> address = testing::awaitTask(GeoCodingService::ip2Address());

        QVERIFY(address.has_value());
        QCOMPARE(address->display_name, displayName);
        QCOMPARE(address->firstLine, firstLine);
        // The integer 3 from the answer has become 3.0.
        QCOMPARE(address->geopoint, (engine::GeoPoint{36.7372, 3.0}));
        QCOMPARE(address->place_id, 0);
        QCOMPARE(address->osm_id, 0);
        QCOMPARE(address->country_code, u"DZ"_s);
        const auto requests = functions.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, "GET");
    }

    void ip2AddressPassesFailuresOn_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QVariantMap withoutLatitude = ipAnswer();
        withoutLatitude.remove("latitude");
        QTest::newRow("no latitude") << withoutLatitude << 200 << u"latitude"_s;
        // A 204 counts as a failure even though a complete answer is scripted along with it.
        QTest::newRow("no content") << ipAnswer() << 204 << u"Failed to fetch remote config"_s;
        QTest::newRow("server error") << ipAnswer() << 500 << u"500"_s;
    }

    void ip2AddressPassesFailuresOn() {
        QFETCH(QVariantMap, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        FakeWebServer functions;
        functions.setAnswer("/ip2location", FakeAnswer::json(answer, status));
        CloudFunctionsMiddleware::instance().setBaseUrl(functions.url().toString());
        try {
            testing::awaitTask(GeoCodingService::ip2Address());
            QFAIL("the IP location did not fail");
        } catch (const std::exception& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
    }

    // Unlike ip2Address(), these lookups do not throw: when no usable code comes back, the result
    // is Algeria's DZ or DZD.
    void ipCodes_data() {
        QTest::addColumn<bool>("country");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");

        QTest::newRow("country") << true << QByteArray("FR") << 200 << u"FR"_s;
        // The line break after the code must be trimmed before the answer is judged.
        QTest::newRow("currency") << false << QByteArray("EUR\n") << 200 << u"EUR"_s;
        QTest::newRow("lower case country") << true << QByteArray("tn") << 200 << u"TN"_s;
        // The body would be a valid code, so this row shows that the status is checked too.
        QTest::newRow("country: server error") << true << QByteArray("DE") << 500 << u"DZ"_s;
        QTest::newRow("currency: rate limited") << false << QByteArray("EUR") << 429 << u"DZD"_s;
        QTest::newRow("country: empty answer") << true << QByteArray() << 200 << u"DZ"_s;
        QTest::newRow("currency: a page, not a code")
            << false << QByteArray("<html><body>Sign up</body></html>") << 200 << u"DZD"_s;
        // Made of letters alone, so its length has to be checked as well: nine letters are no
        // country code.
        QTest::newRow("country: a word, not a code") << true << QByteArray("Undefined") << 200 << u"DZ"_s;
    }

    void ipCodes() {
        QFETCH(bool, country);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const QString path = country ? u"/country"_s : u"/currency"_s;
        ipService_->setAnswer(path, FakeAnswer::text(body, status));

        // Only the chosen branch is evaluated, so one task is started and one request is sent.
        const QString code =
            testing::awaitTask(country ? GeoCodingService::ipCountry() : GeoCodingService::ipCurrency());

        QCOMPARE(code, expected);
        // One request also in the failing rows: the default is returned without a retry.
        QCOMPARE(ipService_->requestCount(path), 1);
    }

    void ipCodesWithTheServiceDownAreAlgerias() {
        // Replaces the address set in init(), so the connection itself fails and there is no HTTP
        // status to go by; the defaults must cover this case too.
        pointServicesAtFakes(FakeWebServer::unreachableUrl());
        QCOMPARE(testing::awaitTask(GeoCodingService::ipCountry()), u"DZ"_s);
        QCOMPARE(testing::awaitTask(GeoCodingService::ipCurrency()), u"DZD"_s);
    }
};

// Supplies main() and runs the private slots as tests; a slot ending in _data only fills the table
// for its namesake. As the class is declared in a .cpp file, its moc output has to be included
// below it.
QTEST_MAIN(GeoCodingServiceTest)
#include "tst_geo_coding_service.moc"
