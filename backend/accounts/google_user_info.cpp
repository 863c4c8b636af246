/*
 * Exchanges an access token for the profile of its holder with one GET to the configured endpoint.
 * fetch checks the token, takes the endpoint apart, sends the request and reads the JSON answer.
 * Failures fall into two groups: an unusable endpoint, no answer or a server error is reported as
 * a network failure, and the rest as an invalid credential. A client is built for each call, so
 * the object holds nothing but the endpoint.
 */
#include "backend/accounts/google_user_info.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "backend/accounts/account_error.h"

namespace backend {

namespace {

AccountError notVerified() {
    return AccountError(QStringLiteral("invalid-credential"),
                        QStringLiteral("The Google sign-in could not be verified."));
}

AccountError unreachable() {
    return AccountError(QStringLiteral("network-request-failed"),
                        QStringLiteral("The Google sign-in service could not be reached."));
}

// A token goes into a header line: anything but visible ASCII could split it.
bool isPlainToken(const QString& token) {
    // The empty test is needed because all_of is true for an empty range. Accepted are 0x21 to
    // 0x7e, so spaces, line breaks and DEL fail.
    return !token.isEmpty() && std::all_of(token.begin(), token.end(),
                                           [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

// Google writes the flag as a boolean; some of its endpoints write it as text.
bool isTrue(const QJsonValue& value) {
    // A missing value, null or a number has an empty toString and so counts as false.
    return value.isBool() ? value.toBool()
                          : value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The endpoint is not checked here; an unusable one shows up as an error in fetch.
GoogleUserInfo::GoogleUserInfo(QString endpoint) : endpoint_(std::move(endpoint)) {}

GoogleProfile GoogleUserInfo::fetch(const QString& accessToken) const {
    if (!isPlainToken(accessToken)) throw notVerified();

    const QUrl url(endpoint_, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw unreachable();
    // QUrl gives an IPv6 host without its brackets, but the address needs them before a port:
    // "::1" becomes "[::1]".
    const QString host = url.host().contains(QLatin1Char(':')) ? '[' + url.host() + ']' : url.host();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    // The client takes only scheme, host and port; path and query go into the request below.
    httplib::Client client(QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port).toStdString());
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(10));
    client.set_write_timeout(std::chrono::seconds(10));

    // A request target must begin with a slash, so an endpoint with only a query, "?x=1", is asked
    // for as "/?x=1".
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty()) target = QStringLiteral("/");
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded);
    const httplib::Headers headers{{"Authorization", "Bearer " + accessToken.toStdString()},
                                   {"Accept", "application/json"}};
    const httplib::Result result = client.Get(target.toStdString(), headers);
    if (!result) throw unreachable();
    // Google's own failure says nothing about the token: the user may try again.
    if (result->status >= 500) throw unreachable();
    // Integer division lets 200 to 299 through; a 401 gives 4 and is refused.
    if (result->status / 100 != 2) throw notVerified();

    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
    const QJsonObject body = document.object();
    GoogleProfile profile;
    profile.subject = body.value("sub").toString();
    // object() of anything but an object is empty, so reading "sub" first does no harm. The
    // subject is the one required field; the others stay empty when absent.
    if (!document.isObject() || profile.subject.isEmpty()) throw notVerified();
    profile.email = body.value("email").toString();
    profile.emailVerified = isTrue(body.value("email_verified"));
    profile.name = body.value("name").toString();
    profile.givenName = body.value("given_name").toString();
    profile.familyName = body.value("family_name").toString();
    profile.picture = body.value("picture").toString();
    return profile;
}

}  // namespace backend
