/*
 * Turns a printer description into JSON text and back. Writing goes through an ordered list of
 * entries; reading checks the type of each known entry through two helpers, which treat absent and
 * null alike and throw std::invalid_argument for a wrong type. Unknown entries are ignored.
 */
#include "printing/printer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <stdexcept>

#include "extensions/my_map.h"

namespace {

QVariant textOrNull(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

// A null entry reads as absent, matching the null that toMap() gives an unset field; an empty text
// stays a text.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString())
        throw std::invalid_argument(
            QStringLiteral("\"%1\" of a printer must be a text").arg(key).toStdString());
    return value.toString();
}

// Other types are refused rather than converted: the number 1 throws, as does a text.
bool flag(const QJsonObject& object, const QString& key, bool ifAbsent) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return ifAbsent;
    if (!value.isBool())
        throw std::invalid_argument(
            QStringLiteral("\"%1\" of a printer must be true or false").arg(key).toStdString());
    return value.toBool();
}

}  // namespace

// A list of pairs keeps this order, which a QJsonObject would replace with its sorted keys.
QList<std::pair<QString, QVariant>> Printer::toMap() const {
    return {{QStringLiteral("url"), url},
            {QStringLiteral("name"), name},
            {QStringLiteral("model"), textOrNull(model)},
            {QStringLiteral("location"), textOrNull(location)},
            {QStringLiteral("comment"), textOrNull(comment)},
            {QStringLiteral("default"), isDefault},
            {QStringLiteral("available"), isAvailable}};
}

QString Printer::toJson() const {
    return MyMapEntryIterable::string(toMap());
}

Printer Printer::fromJson(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::invalid_argument("the stored printer is no JSON: " + error.errorString().toStdString());
    if (!document.isObject()) throw std::invalid_argument("the stored printer is no JSON object");
    const QJsonObject object = document.object();
    const std::optional<QString> url = optionalText(object, QStringLiteral("url"));
    if (!url) throw std::invalid_argument("the stored printer has no \"url\"");
    Printer printer;
    printer.url = *url;
    // The url stands in for a missing or null name only, so a stored empty name stays empty.
    printer.name = optionalText(object, QStringLiteral("name")).value_or(*url);
    printer.model = optionalText(object, QStringLiteral("model"));
    printer.location = optionalText(object, QStringLiteral("location"));
    printer.comment = optionalText(object, QStringLiteral("comment"));
    printer.isDefault = flag(object, QStringLiteral("default"), false);
    // An entry without this flag counts as available, the same as a new Printer.
    printer.isAvailable = flag(object, QStringLiteral("available"), true);
    return printer;
}
