#pragma once

#include <vector>

#include "interceptors/auth_token_type.h"
#include "interceptors/http_client.h"
#include "interceptors/queued_interceptor.h"

// Puts the signed-in user's identity token on every request, and on a 403
// answer refreshes the token and sends the request once more.
class AuthInterceptor : public QueuedInterceptor {
public:
    explicit AuthInterceptor(const HttpClient& client,
                             std::vector<AuthTokenType> tokens = {AuthTokenType::user});

    // The client that carries the token; the base of the SMS client.
    static HttpClient& authClient();
    // Attaches the token interceptor to authClient(); called once at start-up.
    static void init();

    QCoro::Task<Handled<HttpRequest>> onRequest(HttpRequest request) override;
    QCoro::Task<Handled<HttpError>> onError(HttpError error) override;
    // Sends the request once more through this interceptor's client.
    QCoro::Task<HttpResponse> sendReq(HttpRequest request);

private:
    HttpClient::Weak client_;
    std::vector<AuthTokenType> tokens_;
};
