/*
 * Calls back-end functions by name over two clients derived from the must-send clients, one of
 * them with the user's token. A callable keeps a pointer to its middleware, which must therefore
 * outlive it, and picks its client only when called.
 */
#include "interceptors/cloud_functions_middleware.h"

#include "interceptors/must_send_inter_septor.h"
#include "interceptors/shared_http_clients.h"

QCoro::Task<CFunRuturnResult> HttpsCallable::operator()(QVariant payload) const {
    // The copy fixes the base address for this call, so a setBaseUrl during the wait affects later
    // calls only.
    const HttpClient client = auth_ ? functions_->authClient() : functions_->client();
    HttpRequest request = client.newRequest(QLatin1Char('/') + name_, method_);
    request.body = std::move(payload);
    auto calling = client.fetch(std::move(request));
    const HttpResponse response = co_await std::move(calling);
    co_return CFunRuturnResult::fromAny(response);
}

CloudFunctionsMiddleware& CloudFunctionsMiddleware::instance() {
    return SharedHttpClients::functions();
}

CloudFunctionsMiddleware::CloudFunctionsMiddleware(const QString& baseUrl)
    : baseUrl_(baseUrl),
      client_(MustSendInterSeptor::mustSendClient().copyWith(baseUrl)),
      authClient_(MustSendInterSeptor::authMustSendClient().copyWith(baseUrl)) {}

HttpsCallable CloudFunctionsMiddleware::httpsCallable(const QString& name, bool auth,
                                                      HttpMethod method) const {
    return HttpsCallable(*this, name, auth, method);
}

void CloudFunctionsMiddleware::setBaseUrl(const QString& baseUrl) {
    baseUrl_ = baseUrl;
    // copyWith changes only the address, so interceptors already added stay in force.
    client_ = client_.copyWith(baseUrl);
    authClient_ = authClient_.copyWith(baseUrl);
}
