/*
 * Sends HTTP requests over the network the app services share and returns the body or the whole
 * answer. get and post go through send, which turns a status outside 200-299 into a
 * WebServiceError, while exchange goes straight to answer and leaves the status to its caller.
 * answer does the real work: it starts the request under its time limits, suspends until the reply
 * finishes or is destroyed, and only then reads status and body.
 */
#include "services/web/web_service_client.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

#include "engine/async/completer.h"
#include "interceptors/web_service_settings.h"
#include "services/app_services.h"
#include "services/web/web_service_error.h"

namespace {

// Deleting a reply that is still running aborts it; nothing reaches the
// finished handler afterwards.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // abort() emits finished at once, so the handlers have to be cut off first.
        reply->disconnect();
        reply->abort();
        // The coroutine may resume from inside the reply's own signal, so the deletion is left to
        // the event loop.
        reply->deleteLater();
    }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Only the host goes into error texts: queries and headers may carry keys.
std::string transportFailure(const QUrl& url, QNetworkReply::NetworkError error) {
    // Null for a value the enum does not name; the text then shows the number.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return QStringLiteral("The request to %1 failed (%2)")
        .arg(url.host(), name ? QString::fromLatin1(name) : QString::number(error))
        .toStdString();
}

std::string cancelled(const QUrl& url) {
    return QStringLiteral("The request to %1 was cancelled: the app's services ended")
        .arg(url.host())
        .toStdString();
}

std::string statusFailure(const QUrl& url, int status) {
    return QStringLiteral("%1 answered with HTTP status %2").arg(url.host()).arg(status).toStdString();
}

}  // namespace

WebServiceClient::WebServiceClient(QUrl base, Headers headers,
                                   std::optional<std::chrono::milliseconds> transferTimeout)
    : base_(std::move(base)), headers_(std::move(headers)), transferTimeout_(transferTimeout) {}

QNetworkAccessManager& WebServiceClient::network() {
    return AppServices::current().network();
}

QUrl WebServiceClient::url(const QString& path, const Query& query) const {
    QUrl target = base_;
    if (!path.isEmpty()) {
        // Slashes are trimmed on both sides of the joint: a base path "/v1/" and a path "/items"
        // give "/v1/items". setPath takes decoded text, so a "%" in the path is a literal percent
        // sign.
        QString basePath = base_.path();
        while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
        QString relative = path;
        while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
        target.setPath(basePath + QLatin1Char('/') + relative);
    }
    // Without query pairs the base address keeps a query of its own; with them that query is
    // replaced. A value "a&b" goes out as "a%26b" and cannot start a second pair.
    if (!query.isEmpty()) {
        QByteArrayList pairs;
        for (const auto& [key, value] : query)
            pairs << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        target.setQuery(QString::fromLatin1(pairs.join('&')), QUrl::StrictMode);
    }
    return target;
}

QCoro::Task<QByteArray> WebServiceClient::get(QString path, Query query) const {
    auto request = send("GET", url(path, query), {}, {});
    QByteArray body = co_await request;
    co_return body;
}

QCoro::Task<QByteArray> WebServiceClient::post(QString path, QByteArray body, QByteArray contentType,
                                               Query query) const {
    auto request = send("POST", url(path, query), std::move(body), std::move(contentType));
    QByteArray answer = co_await request;
    co_return answer;
}

QCoro::Task<WebServiceAnswer> WebServiceClient::exchange(QByteArray verb, QString path, QByteArray body,
                                                         QByteArray contentType) const {
    auto request = answer(std::move(verb), url(path), std::move(body), std::move(contentType));
    WebServiceAnswer reply = co_await request;
    co_return reply;
}

QCoro::Task<QByteArray> WebServiceClient::send(QByteArray verb, QUrl url, QByteArray body,
                                               QByteArray contentType) const {
    // The address is copied, not moved, because the error text below still needs its host.
    auto request = answer(std::move(verb), url, std::move(body), std::move(contentType));
    WebServiceAnswer reply = co_await request;
    if (reply.status < 200 || reply.status > 299)
        throw WebServiceError(statusFailure(url, reply.status), reply.status);
    co_return reply.body;
}

QCoro::Task<WebServiceAnswer> WebServiceClient::answer(QByteArray verb, QUrl url, QByteArray body,
                                                       QByteArray contentType) const {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers_) request.setRawHeader(name, value);
    // Set after the client's own headers, so a content type given here replaces one among them.
    if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    HttpTimeLimits timeLimits = WebServiceSettings::httpTimeLimits();
    // Replaces the transfer limit alone; the other limits stay the deployment's.
    if (transferTimeout_) timeLimits.transfer = *transferTimeout_;

    // A GET goes out without the body argument; other verbs carry it.
    ReplyHandle reply(verb == "GET" ? network().get(request)
                                    : network().sendCustomRequest(request, verb, body));
    // The network deletes its replies when the app's services end: the call then fails.
    const QPointer<QNetworkReply> alive(reply.get());
    // Has to live across the wait, since it is asked afterwards whether a limit ran out. Declared
    // after the reply's handle, it is also destroyed before the reply is let go.
    const ReplyTimeLimits limits(reply.get(), timeLimits);
    engine::Completer<void> finished;
    QObject::connect(reply.get(), &QNetworkReply::finished, [finished]() mutable { finished.complete(); });
    // A reply deleted before it finished would otherwise leave the caller suspended for good.
    QObject::connect(reply.get(), &QObject::destroyed, [finished]() mutable { finished.complete(); });
    auto waiting = finished.future();
    co_await waiting;
    // The guarded pointer is already null when destroyed is emitted. The handle must then give up
    // its pointer, or its deleter would call into a deleted object.
    if (!alive) {
        (void)reply.release();
        throw WebServiceError(cancelled(url), 0);
    }
    // Checked before the status, because a reply cut off halfway through its body can already have
    // one.
    if (limits.expired()) throw WebServiceError(limits.failure(url.host()).toStdString(), 0);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status attribute converts to 0, meaning no HTTP answer came. A 404 also sets the
    // reply's error but has a status, so it is returned as an answer.
    if (status == 0) throw WebServiceError(transportFailure(url, reply->error()), 0);
    co_return WebServiceAnswer{status, reply->readAll()};
}
