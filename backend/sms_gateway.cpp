/*
 * Splits the configured URL into an origin for the HTTP client and a request target, then makes
 * one blocking POST with a client built for that call. An unusable URL, a failed transfer and a
 * non-2xx answer all come back as false, without a retry.
 */
#include "backend/sms_gateway.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace backend {

SmsGateway::SmsGateway(QString url, QString token, std::chrono::seconds timeout)
    : url_(std::move(url)), token_(std::move(token)), timeout_(timeout) {}

bool SmsGateway::send(const QString& to, const QString& message) const {
    const QUrl url(url_, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return false;

    const QString origin = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                        QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
    // Path /send with query k=1 gives /send?k=1; a URL without a path gives /.
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty()) target = QStringLiteral("/");
    if (url.hasQuery()) target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);

    httplib::Client client(origin.toStdString());
    // Each phase has its own limit, so one send can take longer than timeout_ in total.
    client.set_connection_timeout(timeout_);
    client.set_read_timeout(timeout_);
    client.set_write_timeout(timeout_);
    httplib::Headers headers;
    if (!token_.isEmpty()) headers.emplace("Authorization", "Bearer " + token_.toStdString());
    const QByteArray body =
        QJsonDocument(QJsonObject{{"to", to}, {"message", message}}).toJson(QJsonDocument::Compact);
    const auto result = client.Post(target.toStdString(), headers, body.toStdString(), "application/json");
    // result tests false when no response arrived, so the status is read only after that.
    return result && result->status >= 200 && result->status < 300;
}

}  // namespace backend
