#pragma once

#include <qcoro/qcorotask.h>
#include <variant>

#include "interceptors/http_error.h"
#include "interceptors/http_request.h"
#include "interceptors/http_response.h"

// What an interceptor decided about a request, a response or an error:
// pass it on to the next interceptor, settle the call with a response, or
// fail the call with an error (no later interceptor sees it).
template <class T>
struct PassOn {
    T value;
};
struct Resolve {
    HttpResponse response;
};
struct Reject {
    HttpError error;
};
template <class T>
using Handled = std::variant<PassOn<T>, Resolve, Reject>;

// A step of an HTTP client's chain. The client runs every request through the
// interceptors in order before sending it, then the response, or the error,
// through them in order. The defaults pass everything on.
class Interceptor {
public:
    virtual ~Interceptor() = default;

    virtual QCoro::Task<Handled<HttpRequest>> onRequest(HttpRequest request);
    virtual QCoro::Task<Handled<HttpResponse>> onResponse(HttpResponse response);
    virtual QCoro::Task<Handled<HttpError>> onError(HttpError error);

    // How the client enters each phase; a queued interceptor lines its calls up here.
    virtual QCoro::Task<Handled<HttpRequest>> interceptRequest(HttpRequest request) {
        return onRequest(std::move(request));
    }
    virtual QCoro::Task<Handled<HttpResponse>> interceptResponse(HttpResponse response) {
        return onResponse(std::move(response));
    }
    virtual QCoro::Task<Handled<HttpError>> interceptError(HttpError error) {
        return onError(std::move(error));
    }
};
