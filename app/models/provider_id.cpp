/*
 * Turns sign-in providers into text and back. The name table is the single source: the dotted id
 * text is derived from it, and parsing compares the input with that derived text for each listed
 * provider, so one missing from the list is not recognised.
 */
#include "models/provider_id.h"

using namespace Qt::Literals::StringLiterals;

const QList<ProviderId>& ProviderId::values() {
    static const QList<ProviderId> all = {password,   phone,     google_com, facebook_com, twitter_com,
                                          github_com, apple_com, yahoo_com,  hotmail_com};
    return all;
}

std::optional<ProviderId> ProviderId::fromString(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    for (const ProviderId id : values())
        if (id.string().compare(*text, Qt::CaseInsensitive) == 0) return id;
    return std::nullopt;
}

// Indexed by the enumeration's order.
QString ProviderId::name() const {
    // A new provider needs its text at the matching place here, since the lookup has no bounds
    // check.
    static const QString names[] = {u"password"_s,     u"phone"_s,       u"google_com"_s,
                                    u"facebook_com"_s, u"twitter_com"_s, u"github_com"_s,
                                    u"apple_com"_s,    u"yahoo_com"_s,   u"hotmail_com"_s};
    return names[value_];
}

QString ProviderId::string() const {
    // Names without an underscore pass unchanged: google_com gives google.com, phone stays phone.
    return name().replace(u'_', u'.');
}

QDebug operator<<(QDebug debug, ProviderId id) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "ProviderId." << id.name();
    return debug;
}
