#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <optional>

#include "engine/async/persisted_value.h"

class Translator;

// The order of the client lists; the value name is also the document field
// the lists are ordered by.
class ClientOrderBy {
public:
    enum Value { firstName, lastName, createdAt, phoneNumber };

    constexpr ClientOrderBy(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const QList<ClientOrderBy>& values();
    // The first value whose name, ignoring case, is inside the text;
    // firstName for an absent text or one that names none.
    static ClientOrderBy fromString(const std::optional<QString>& text);

    // The user's chosen order, kept under "ClientOrderBy" in the local settings.
    static engine::PersistedValue<ClientOrderBy>& storeValue();
    static ClientOrderBy value() { return storeValue().value(); }
    // Stored as the value name; whatever is stored reads as some order.
    static engine::SettingsCodec<ClientOrderBy> settingsCodec();

    QString name() const;
    // The translation key of the label.
    QString label() const;
    QString trName(const Translator& translator) const;

private:
    Value value_;
};

// "ClientOrderBy.firstName"
QDebug operator<<(QDebug debug, ClientOrderBy orderBy);
