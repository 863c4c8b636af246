#pragma once

#include <chrono>

#include "interceptors/http_client.h"
#include "interceptors/queued_interceptor.h"

namespace engine {
class ConnectivityPlugin;
}

// Sends a request that got a 403 answer once more, as soon as the network
// is reported connected.
class MustSendInterSeptor : public QueuedInterceptor {
public:
    // Without a connectivity watcher the network counts as connected.
    explicit MustSendInterSeptor(const HttpClient& client, engine::ConnectivityPlugin* connectivity);
    explicit MustSendInterSeptor(const HttpClient& client);

    // The base of the plain cloud-function client.
    static HttpClient& mustSendClient();
    // The base of the cloud-function client that carries the token.
    static HttpClient& authMustSendClient();
    // Attaches the interceptors to both clients; called once at start-up, after AuthInterceptor::init.
    static void init();

    QCoro::Task<Handled<HttpError>> onError(HttpError error) override;
    QCoro::Task<HttpResponse> sendReq(HttpRequest request);
    // Completes when the watcher reports the network connected (at once when
    // it is), or when the wait has lasted waitInternetLimit: the repeat then
    // goes out anyway and fails on its own if the network is still down.
    QCoro::Task<> waitInternet();

    static inline std::chrono::milliseconds waitInternetLimit = std::chrono::seconds(30);

private:
    HttpClient::Weak client_;
    engine::ConnectivityPlugin* connectivity_;
};
