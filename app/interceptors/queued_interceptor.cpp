/*
 * Each phase takes a turn in its own line, runs the overridable handler and gives the turn back on
 * return. As the three lines are separate, a slow error handler holds up other errors but not
 * requests or responses.
 */
#include "interceptors/queued_interceptor.h"

QCoro::Task<Handled<HttpRequest>> QueuedInterceptor::interceptRequest(HttpRequest request) {
    auto waitForTurn = requests_.take();
    // The turn must stay a named local: it is held until the coroutine ends, whereas a discarded
    // one would let the next request in before this one is decided.
    SerialLine::Turn turn = co_await std::move(waitForTurn);
    auto handling = onRequest(std::move(request));
    Handled<HttpRequest> handled = co_await std::move(handling);
    co_return handled;
}

QCoro::Task<Handled<HttpResponse>> QueuedInterceptor::interceptResponse(HttpResponse response) {
    auto waitForTurn = responses_.take();
    SerialLine::Turn turn = co_await std::move(waitForTurn);
    auto handling = onResponse(std::move(response));
    Handled<HttpResponse> handled = co_await std::move(handling);
    co_return handled;
}

QCoro::Task<Handled<HttpError>> QueuedInterceptor::interceptError(HttpError error) {
    auto waitForTurn = errors_.take();
    SerialLine::Turn turn = co_await std::move(waitForTurn);
    auto handling = onError(std::move(error));
    Handled<HttpError> handled = co_await std::move(handling);
    co_return handled;
}
