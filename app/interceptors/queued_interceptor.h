#pragma once

#include "interceptors/interceptor.h"
#include "interceptors/serial_line.h"

// An interceptor that takes its requests, its responses and its errors each
// in arrival order, one at a time: the next one reaches it only when it has
// decided about the current one.
class QueuedInterceptor : public Interceptor {
public:
    QCoro::Task<Handled<HttpRequest>> interceptRequest(HttpRequest request) final;
    QCoro::Task<Handled<HttpResponse>> interceptResponse(HttpResponse response) final;
    QCoro::Task<Handled<HttpError>> interceptError(HttpError error) final;

private:
    SerialLine requests_;
    SerialLine responses_;
    SerialLine errors_;
};
