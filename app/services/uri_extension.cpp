/*
 * Turns links into in-app routes, reads the store invitation out of a link's query and hands links
 * on to be opened. A link's route form depends on the host test: one on the web domain loses
 * scheme, host and port, while a foreign one keeps them, so the two stay distinguishable. Both
 * invitation readers share one decoder for query values, and nothing here keeps state between
 * calls.
 */
#include "services/uri_extension.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "utils/app_settings.h"
#include "utils/local_s.h"

bool UriExtension::mainDomain(const QUrl& url) {
    // Equal or a sub-domain: a host that merely contains the domain text
    // ("tavok.app.example.com") is someone else's.
    const QString host = url.host().toLower();
    const QString domain = AppSettings::webDomain();
    // The added dot makes the difference: with the domain "example.com", "shop.example.com" passes
    // and "myexample.com" does not.
    return host == domain || host.endsWith(u'.' + domain);
}

QUrl UriExtension::appParsing(const QUrl& url) {
    // Work on the encoded path so that an encoded "/" inside a segment stays one.
    QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    // An absolute path such as "/stores/5" splits into "", "stores" and "5". The empty first piece
    // goes, so that joining below puts back exactly one leading slash.
    if (!segments.isEmpty() && segments.first().isEmpty()) segments.removeFirst();
    segments.removeIf([](const QString& s) { return LocalS::supportedLocaleCodes().contains(s); });

    QUrl parsed = url;
    parsed.setPath(u'/' + segments.join(u'/'), QUrl::TolerantMode);
    if (mainDomain(url)) {
        parsed.setScheme({});
        parsed.setHost({});
        parsed.setPort(-1);
    }
    return parsed;
}

namespace {

// Query values are form-encoded: "+" stands for a blank.
QString formValue(const QUrl& url, const char* key) {
    // Read still encoded, so that an escaped plus sign is not taken for a blank: "a+b%2Bc" becomes
    // "a b+c".
    QString encoded = QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyEncoded);
    encoded.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(encoded.toUtf8()).trimmed();
}

}  // namespace

std::optional<QMap<QString, Role>> UriExtension::storeInvite(const QUrl& url) {
    const QString text = formValue(url, kInviteKey);
    if (text.isEmpty()) return std::nullopt;

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject() || json.object().isEmpty())
        return std::nullopt;

    QMap<QString, Role> invites;
    const QJsonObject object = json.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One entry with a value that is no known role voids the whole invitation; a partial map
        // is never returned.
        if (!it.value().isString()) return std::nullopt;
        const std::optional<Role> role = Role::fromString(it.value().toString());
        if (!role) return std::nullopt;
        invites.insert(it.key(), *role);
    }
    return invites;
}

QString UriExtension::storeInviteToken(const QUrl& url) {
    return formValue(url, kInviteTokenKey);
}

QCoro::Task<bool> UriExtension::safeLaunchUrl(QUrl url, LaunchMode mode) {
    if (!UrlOpener::canOpen(url)) co_return false;
    co_return UrlOpener::open(url, mode);
}

QCoro::Task<bool> UriExtension::launchUrl(QUrl url, LaunchMode mode) {
    co_return UrlOpener::open(url, mode);
}
