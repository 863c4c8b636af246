/*
 * Turns a decoded answer into a ReverseGeocoderAddress, or throws when it holds an "error" entry.
 * Two helpers read each field by its stored type, so a value of an unusable type becomes an absent
 * field rather than a failure.
 */
#include "services/geo/reverse_geocoder_address.h"

#include "services/web/web_service_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Whole numbers are taken as text, so a postal code sent as 16000 becomes "16000". A double, a map
// or a missing key falls to the default and reads as absent.
std::optional<QString> text(const QVariantMap& answer, const QString& key) {
    const QVariant value = answer.value(key);
    switch (value.typeId()) {
        case QMetaType::QString:
            return value.toString();
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(value.toLongLong());
        default:
            return std::nullopt;
    }
}

// Text must parse as a whole once trimmed: " 12 " gives 12, "12 bis" gives nothing. A double
// counts only without a fraction, so 12.0 passes and 12.5 does not.
std::optional<qint64> integer(const QVariantMap& answer, const QString& key) {
    const QVariant value = answer.value(key);
    bool ok = false;
    qint64 number = 0;
    if (value.typeId() == QMetaType::QString) number = value.toString().trimmed().toLongLong(&ok);
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        number = value.toLongLong(&ok);
    if (value.typeId() == QMetaType::Double && value.toDouble() == qint64(value.toDouble())) {
        number = qint64(value.toDouble());
        ok = true;
    }
    return ok ? std::optional(number) : std::nullopt;
}

}  // namespace

ReverseGeocoderAddress ReverseGeocoderAddress::fromJson(const QVariantMap& answer) {
    if (answer.contains(u"error"_s)) {
        // An error that is not a map reads as an empty one, leaving code and description blank,
        // but the exception is still thrown.
        const QVariantMap error = answer.value(u"error"_s).toMap();
        const QString code = error.value(u"code"_s).toString();
        QString description = error.value(u"description"_s).toString();
        if (description.isEmpty()) description = error.value(u"message"_s).toString();
        throw WebServiceError(
            QStringLiteral("The reverse geocoder answered error %1: %2").arg(code, description).toStdString(),
            0);
    }
    return {.staddress = text(answer, u"staddress"_s),
            .stnumber = integer(answer, u"stnumber"_s),
            .city = text(answer, u"city"_s),
            .prov = text(answer, u"prov"_s),
            .country = text(answer, u"country"_s),
            .region = text(answer, u"region"_s),
            .postal = text(answer, u"postal"_s)};
}
