#pragma once

#include <qcoro/qcorotask.h>

#include "interceptors/http_client.h"
#include "interceptors/interceptor.h"

// The one repeat of a request the server refused with 403: sent straight on
// its client's connection (going through the interceptors again, it would wait
// behind the very error handling that waits for it). Its answer resolves the
// failed request; its error rejects it, and it is not repeated again.
QCoro::Task<HttpResponse> resendOn(const HttpClient::Weak& client, HttpRequest request);
QCoro::Task<Handled<HttpError>> settleByRepeat(QCoro::Task<HttpResponse> repeat);
