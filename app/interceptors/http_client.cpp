/*
 * Runs HTTP calls through interceptors and Qt's network access. fetch takes a request through the
 * request phase, sends it, then takes either the response or the error through its own phase;
 * throughChain drives all three phases and stops at the first interceptor that does not pass its
 * value on. send does the network work alone, and resend repeats a failed request through it
 * without the interceptors. Clients made by copyWith work on one Shared object, so an interceptor
 * added through one of them acts on all.
 */
#include "interceptors/http_client.h"

#include <qcoro/qcoronetworkreply.h>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <type_traits>

#include "interceptors/http_error.h"
#include "interceptors/web_service_settings.h"

struct HttpClient::Shared {
    Interceptors interceptors;
    QNetworkAccessManager transport;
};

namespace {

// Maps and lists become compact JSON and byte arrays go out unchanged. Other values go out as
// their plain text: the number 5 as "5", a string without JSON quotes.
QByteArray encodeBody(const QVariant& body) {
    if (body.isNull()) return {};
    switch (body.typeId()) {
        case QMetaType::QByteArray:
            return body.toByteArray();
        case QMetaType::QVariantMap:
        case QMetaType::QVariantList:
        case QMetaType::QVariantHash:
        case QMetaType::QStringList:
            return QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact);
        default:
            return body.toString().toUtf8();
    }
}

QVariant decodeBody(const QByteArray& body, const QString& contentType) {
    if (body.isEmpty()) return {};
    // Searching for "json" inside the type also accepts "application/json; charset=utf-8" and
    // "application/problem+json".
    if (contentType.contains(QLatin1String("json"), Qt::CaseInsensitive)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError) return document.toVariant();
    }
    // Not JSON, or not what it claims: the text as it came.
    return QString::fromUtf8(body);
}

// An interceptor that throws has given up on the call: its error fails it.
HttpError asHttpError(const std::exception_ptr& thrown, const HttpRequest& request) {
    // The HttpError handler must come first, because the handlers are tried in order and a more
    // general one would lose the error's type and response.
    try {
        std::rethrow_exception(thrown);
    } catch (const HttpError& error) {
        return error;
    } catch (const std::exception& error) {
        return HttpError(HttpError::Type::Unknown, request, std::nullopt, error.what());
    } catch (...) {
        return HttpError(HttpError::Type::Unknown, request, std::nullopt, "The request failed");
    }
}

// Passes a request, a response or an error through the interceptors in order
// until one settles the call; what passed them all comes back as PassOn.
template <class T>
QCoro::Task<Handled<T>> throughChain(HttpClient::Interceptors chain, HttpRequest request,
                                     QCoro::Task<Handled<T>> (Interceptor::*phase)(T), T value) {
    // The request given here serves only to describe a thrown failure. In the request phase it is
    // the request as it was before any interceptor changed it.
    for (const auto& interceptor : chain) {
        std::exception_ptr thrown;
        std::optional<Handled<T>> handled;
        try {
            // The value is moved into the interceptor and is filled again from its PassOn below,
            // so each interceptor works on what the one before it returned.
            auto step = ((*interceptor).*phase)(std::move(value));
            handled = co_await std::move(step);
        } catch (...) {
            thrown = std::current_exception();
        }
        if (thrown) co_return Reject{asHttpError(thrown, request)};
        auto* passed = std::get_if<PassOn<T>>(&*handled);
        // Resolve and Reject both end the loop, and the interceptors further down the list never
        // see the call.
        if (!passed) co_return std::move(*handled);
        value = std::move(passed->value);
    }
    co_return PassOn<T>{std::move(value)};
}

}  // namespace

HttpTimeLimits BaseOptions::timeLimits() const {
    // Each limit is replaced on its own: with only connectTimeout set, the transfer limit stays
    // the one from the settings.
    HttpTimeLimits limits = WebServiceSettings::httpTimeLimits();
    if (connectTimeout) limits.connect = *connectTimeout;
    if (transferTimeout) limits.transfer = *transferTimeout;
    return limits;
}

HttpClient::HttpClient(BaseOptions options)
    : shared_(std::make_shared<Shared>()), options_(std::move(options)) {}

HttpClient::Interceptors& HttpClient::interceptors() const {
    return shared_->interceptors;
}

HttpClient HttpClient::copyWith(QString baseUrl) const {
    BaseOptions options = options_;
    options.baseUrl = std::move(baseUrl);
    return HttpClient(shared_, std::move(options));
}

// Gives nothing once the last client sharing the transport is gone. Otherwise the new handle has
// the options, base address included, from the moment weak() was called.
std::optional<HttpClient> HttpClient::Weak::lock() const {
    auto shared = shared_.lock();
    if (!shared) return std::nullopt;
    return HttpClient(std::move(shared), options_);
}

HttpRequest HttpClient::newRequest(QString path, HttpMethod method) const {
    HttpRequest request;
    request.method = verbOf(method);
    request.baseUrl = options_.baseUrl;
    request.path = std::move(path);
    request.setContentType(QStringLiteral("application/json"));
    return request;
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request) const {
    // The call keeps its own handle: the caller's may be gone before it ends.
    const HttpClient self = *this;
    // Interceptors added while a call runs take part from the next call on.
    const Interceptors chain = shared_->interceptors;

    auto requestPhase = throughChain<HttpRequest>(chain, request, &Interceptor::interceptRequest, request);
    Handled<HttpRequest> prepared = co_await std::move(requestPhase);
    // A Resolve here answers the call without the network and without the response phase. A Reject
    // fails it at once, without the error phase.
    if (auto* resolved = std::get_if<Resolve>(&prepared)) co_return std::move(resolved->response);
    if (auto* rejected = std::get_if<Reject>(&prepared)) throw std::move(rejected->error);
    request = std::get<PassOn<HttpRequest>>(std::move(prepared)).value;

    // The failure is stored and handled after the catch block, since co_await is not allowed
    // inside a handler. Only HttpError is caught; another exception leaves fetch without passing
    // the error phase.
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    try {
        auto sending = self.send(request);
        response = co_await std::move(sending);
    } catch (const HttpError& failure) {
        error = failure;
    }

    if (response) {
        auto responsePhase =
            throughChain<HttpResponse>(chain, request, &Interceptor::interceptResponse, std::move(*response));
        Handled<HttpResponse> answered = co_await std::move(responsePhase);
        // An error raised in the response phase goes straight to the caller; the error
        // interceptors do not get it.
        if (auto* rejected = std::get_if<Reject>(&answered)) throw std::move(rejected->error);
        if (auto* resolved = std::get_if<Resolve>(&answered)) co_return std::move(resolved->response);
        co_return std::get<PassOn<HttpResponse>>(std::move(answered)).value;
    }

    // Without a response the catch above has set error, so reading it is valid. An interceptor can
    // still turn the failure into a success with Resolve.
    auto errorPhase =
        throughChain<HttpError>(chain, request, &Interceptor::interceptError, std::move(*error));
    Handled<HttpError> handled = co_await std::move(errorPhase);
    if (auto* resolved = std::get_if<Resolve>(&handled)) co_return std::move(resolved->response);
    if (auto* rejected = std::get_if<Reject>(&handled)) throw std::move(rejected->error);
    throw std::get<PassOn<HttpError>>(std::move(handled)).value;
}

QCoro::Task<HttpResponse> HttpClient::resend(const HttpRequest& failed) const {
    // The full address is passed as the path, so this client's own base address is not put before
    // it.
    HttpRequest repeat = newRequest(failed.address());
    repeat.method = failed.method;
    repeat.body = failed.body;
    repeat.queryParameters = failed.queryParameters;
    // Replaces the default headers from newRequest, so the repeat carries what the failed request
    // carried, a refreshed Authorization value included.
    repeat.headers = failed.headers;
    repeat.extra = failed.extra;
    auto sending = send(std::move(repeat));
    HttpResponse response = co_await std::move(sending);
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const {
    // The transport lives as long as this call, also when every client handle is gone.
    const auto shared = shared_;
    const int maxRedirects = options_.maxRedirects;
    const HttpTimeLimits timeLimits = options_.timeLimits();
    const QUrl url = request.uri();
    // With no base address, a path such as "/x" stays relative and fails here, before anything is
    // sent.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw HttpError(HttpError::Type::BadRequest, request, std::nullopt,
                        "The request has no full address to go to");

    QNetworkRequest outgoing(url);
    // setRawHeader replaces an earlier value, so of two entries with the same name the later one
    // is sent.
    for (const auto& [name, value] : request.headers) outgoing.setRawHeader(name.toUtf8(), value.toUtf8());
    // This policy does not follow a redirect from https to http.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::NoLessSafeRedirectPolicy);
    outgoing.setMaximumRedirectsAllowed(maxRedirects);

    QNetworkReply* reply =
        shared->transport.sendCustomRequest(outgoing, request.method, encodeBody(request.body));
    // Created before the wait so that the limits cover it, and kept afterwards because expired()
    // is asked below.
    const ReplyTimeLimits limits(reply, timeLimits);
    co_await reply;
    // Deletion waits for the event loop, so the reply can still be read below, and it is released
    // on the throwing paths too.
    reply->deleteLater();

    // Checked first: an answer cut off part way has a status but not all its body.
    if (limits.expired()) {
        // The query may carry keys: the address alone goes into the text.
        const QString address =
            url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
        throw HttpError(HttpError::Type::Connection, request, std::nullopt,
                        limits.failure(address).toStdString());
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came, as with a refused connection. Once there is one,
    // the status alone decides: a 404 is also an error to Qt, but goes on to be read as a
    // response.
    if (!status.isValid())
        throw HttpError(HttpError::Type::Connection, request, std::nullopt,
                        reply->errorString().toStdString());

    HttpResponse response;
    response.request = request;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    response.data = decodeBody(reply->readAll(), response.header(QStringLiteral("content-type")));
    // Checked after headers and body are filled in, so the error carries the server's whole
    // answer. A 204 passes with an empty value as its data, while a 304 fails.
    if (response.statusCode < 200 || response.statusCode > 299)
        throw HttpError::badResponse(std::move(response));
    co_return response;
}
