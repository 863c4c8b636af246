/*
 * Maps each sort order to its field name, label and translation, and restores the stored choice
 * from text. name() and label() index their arrays by enum value, so both must follow the order of
 * the enum.
 */
#include "models/client_order_by.h"

#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

const QList<ClientOrderBy>& ClientOrderBy::values() {
    static const QList<ClientOrderBy> all = {firstName, lastName, createdAt, phoneNumber};
    return all;
}

ClientOrderBy ClientOrderBy::fromString(const std::optional<QString>& text) {
    if (!text) return firstName;
    const QString lower = text->toLower();
    // The first match in values() order wins: "ClientOrderBy.lastName" gives lastName, while a
    // text naming both lastName and firstName gives firstName.
    for (const ClientOrderBy orderBy : values())
        if (lower.contains(orderBy.name().toLower())) return orderBy;
    return firstName;
}

engine::SettingsCodec<ClientOrderBy> ClientOrderBy::settingsCodec() {
    return {[](const ClientOrderBy& orderBy) { return QVariant(orderBy.name()); },
            [](const QVariant& stored) -> std::optional<ClientOrderBy> {
                // A stored value that is not a string is treated as absent, so the codec answers
                // firstName and never an empty optional.
                return fromString(stored.typeId() == QMetaType::QString ? std::optional(stored.toString())
                                                                        : std::nullopt);
            }};
}

engine::PersistedValue<ClientOrderBy>& ClientOrderBy::storeValue() {
    static engine::PersistedValue<ClientOrderBy> value(u"ClientOrderBy"_s, firstName, settingsCodec());
    return value;
}

QString ClientOrderBy::name() const {
    static const QString names[] = {u"firstName"_s, u"lastName"_s, u"createdAt"_s, u"phoneNumber"_s};
    return names[value_];
}

QString ClientOrderBy::label() const {
    static const QString labels[] = {u"First name"_s, u"Last name"_s, u"Created at"_s, u"Phone number"_s};
    return labels[value_];
}

QString ClientOrderBy::trName(const Translator& translator) const {
    return translator.translate(label());
}

QDebug operator<<(QDebug debug, ClientOrderBy orderBy) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "ClientOrderBy." << orderBy.name();
    return debug;
}
