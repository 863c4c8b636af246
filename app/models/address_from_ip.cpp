// The rough place the "ip2location" cloud function answers for this machine.
#include "models/address.h"
#include "models/json_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// "<key>"."translation"."value" when the answer has it, else "<key>_name".
std::optional<QString> translatedName(const QVariantMap& answer, const QString& key) {
    // A missing level, or one holding plain text, turns into an empty map through toMap, so the
    // lookup falls through to the "_name" key without checks in between.
    const QVariantMap translation = answer.value(key).toMap().value(u"translation"_s).toMap();
    if (const auto value = json::optionalString(translation, u"value"_s)) return value;
    return json::optionalString(answer, key + u"_name"_s);
}

double coordinate(const QVariantMap& answer, const QString& key) {
    return json::requireNumber(answer, key).toDouble();
}

}  // namespace

// Both ids are set to 0 rather than left absent, so lookedUp() is true for the result, and
// isEmpty() is true only when both coordinates are 0. The region fills both state and region.
Address Address::fromIP2Location(const QVariantMap& answer) {
    const auto city = translatedName(answer, u"city"_s);
    const auto country = translatedName(answer, u"country"_s);
    const auto region = translatedName(answer, u"region"_s);
    // A missing part is written as the word null, so the text has three parts: city Alger and
    // country Algeria without a region give "Alger, null, Algeria".
    const auto orNullText = [](const std::optional<QString>& part) { return part.value_or(u"null"_s); };
    const auto asInfo = json::optionalMap(answer, u"as_info"_s);
    return Address{
        .geopoint = {coordinate(answer, u"latitude"_s), coordinate(answer, u"longitude"_s)},
        .place_id = 0,
        .osm_id = 0,
        .firstLine = asInfo ? json::optionalString(*asInfo, u"as_name"_s) : std::nullopt,
        .display_name = orNullText(city) + u", "_s + orNullText(region) + u", "_s + orNullText(country),
        .state = region,
        .postcode = json::optionalString(answer, u"zip_code"_s),
        .country = country,
        .country_code = json::optionalString(answer, u"country_code"_s),
        .region = region,
        .city = city,
        .district = json::optionalString(answer, u"district"_s)};
}
