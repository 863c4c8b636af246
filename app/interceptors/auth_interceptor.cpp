/*
 * Writes the token into the Authorization header before a request goes out. After a 403 answer it
 * asks for a refreshed token, puts it on a copy of the failed request and sends that through the
 * client it holds weakly, and settleByRepeat turns the outcome into the call's result.
 */
#include "interceptors/auth_interceptor.h"

#include "interceptors/request_repeat.h"
#include "interceptors/shared_http_clients.h"

namespace {
const QString kAuthorization = QStringLiteral("Authorization");
}

AuthInterceptor::AuthInterceptor(const HttpClient& client, std::vector<AuthTokenType> tokens)
    : client_(client.weak()), tokens_(std::move(tokens)) {}

HttpClient& AuthInterceptor::authClient() {
    return SharedHttpClients::auth();
}

void AuthInterceptor::init() {
    // Each call appends one more interceptor to the shared list, so a second call would make every
    // request ask for its token twice.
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
    // An error without a response, such as a lost connection, has no status to test and is
    // rejected like any status but 403.
    if (!error.response() || error.response()->statusCode != 403) co_return Reject{std::move(error)};
    HttpRequest request = error.request();
    for (const AuthTokenType& token : tokens_) {
        auto asking = token.getToken(true);
        const QString value = co_await std::move(asking);
        request.setHeader(kAuthorization, value);
    }
    auto settling = settleByRepeat(sendReq(std::move(request)));
    Handled<HttpError> settled = co_await std::move(settling);
    co_return settled;
}

QCoro::Task<HttpResponse> AuthInterceptor::sendReq(HttpRequest request) {
    return resendOn(client_, std::move(request));
}
