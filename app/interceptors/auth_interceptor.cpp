#include "interceptors/auth_interceptor.h"

namespace {
const QString kAuthorization = QStringLiteral("Authorization");
}

AuthInterceptor::AuthInterceptor(const HttpClient& client, std::vector<AuthTokenType> tokens)
    : client_(client.weak()), tokens_(std::move(tokens)) {}

HttpClient& AuthInterceptor::authClient() {
    // Lives until the program ends, past the application object.
    static auto* client = new HttpClient();
    return *client;
}

void AuthInterceptor::init() {
    authClient().interceptors().append(std::make_shared<AuthInterceptor>(authClient()));
}

QCoro::Task<Handled<HttpRequest>> AuthInterceptor::onRequest(HttpRequest request) {
    for (const AuthTokenType& token : tokens_) {
        auto asking = token.getToken();
        const QString value = co_await std::move(asking);
        request.setHeader(kAuthorization, value);
    }
    co_return PassOn<HttpRequest>{std::move(request)};
}

QCoro::Task<Handled<HttpError>> AuthInterceptor::onError(HttpError error) {
    if (!error.response() || error.response()->statusCode != 403) co_return Reject{std::move(error)};
    HttpRequest request = error.request();
    for (const AuthTokenType& token : tokens_) {
        auto asking = token.getToken(true);
        const QString value = co_await std::move(asking);
        request.setHeader(kAuthorization, value);
    }
    std::optional<HttpError> repeatError;
    try {
        auto repeating = sendReq(std::move(request));
        HttpResponse response = co_await std::move(repeating);
        co_return Resolve{std::move(response)};
    } catch (const HttpError& failure) {
        repeatError = failure;
    }
    co_return Reject{std::move(*repeatError)};
}

QCoro::Task<HttpResponse> AuthInterceptor::sendReq(HttpRequest request) {
    const auto client = client_.lock();
    if (!client)
        throw HttpError(HttpError::Type::Unknown, request, std::nullopt, "The client of the request is gone");
    auto sending = client->resend(request);
    HttpResponse response = co_await std::move(sending);
    co_return response;
}
