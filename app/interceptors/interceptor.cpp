/*
 * The default phases move their value unchanged into a PassOn, so a subclass overrides only the
 * phases it decides about.
 */
#include "interceptors/interceptor.h"

QCoro::Task<Handled<HttpRequest>> Interceptor::onRequest(HttpRequest request) {
    co_return PassOn<HttpRequest>{std::move(request)};
}

QCoro::Task<Handled<HttpResponse>> Interceptor::onResponse(HttpResponse response) {
    co_return PassOn<HttpResponse>{std::move(response)};
}

QCoro::Task<Handled<HttpError>> Interceptor::onError(HttpError error) {
    co_return PassOn<HttpError>{std::move(error)};
}
