#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// A service's answer whatever its status.
struct WebServiceAnswer {
    int status = 0;
    QByteArray body;
};

// A plain HTTP client of one outside web service: its base address and the
// headers every request carries. No token, no retry. Requests fail with a
// WebServiceError on a transport error, a status outside 200-299, or when
// they run past the deployment's time limits (WebServiceSettings).
class WebServiceClient {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    // Query keys and values as the user wrote them; every character that
    // would change the query's meaning ("&", "+", "%", "#") is encoded.
    using Query = QList<std::pair<QString, QString>>;

    // transferTimeout: a whole-transfer limit of this client's own instead of the deployment's.
    explicit WebServiceClient(QUrl base, Headers headers = {},
                              std::optional<std::chrono::milliseconds> transferTimeout = std::nullopt);

    // The answer's body. The path is taken relative to the base's own path; an empty
    // path is the base itself.
    QCoro::Task<QByteArray> get(QString path, Query query = {}) const;
    QCoro::Task<QByteArray> post(QString path, QByteArray body, QByteArray contentType,
                                 Query query = {}) const;

    // For services whose statuses mean more than success or failure: the
    // answer with its status; fails only when no answer arrived in time.
    QCoro::Task<WebServiceAnswer> exchange(QByteArray verb, QString path, QByteArray body,
                                           QByteArray contentType) const;

    QUrl url(const QString& path, const Query& query = {}) const;

    // The transport all these clients share: the app services' network.
    static QNetworkAccessManager& network();

private:
    QCoro::Task<QByteArray> send(QByteArray verb, QUrl url, QByteArray body, QByteArray contentType) const;
    QCoro::Task<WebServiceAnswer> answer(QByteArray verb, QUrl url, QByteArray body,
                                         QByteArray contentType) const;

    QUrl base_;
    Headers headers_;
    std::optional<std::chrono::milliseconds> transferTimeout_;
};
