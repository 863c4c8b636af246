/*
 * Sends a refused request again and translates the result for the interceptor chain: an answer
 * becomes a Resolve, an HttpError a Reject.
 */
#include "interceptors/request_repeat.h"

#include <optional>

QCoro::Task<HttpResponse> resendOn(const HttpClient::Weak& client, HttpRequest request) {
    // The locked handle is held across the wait, so the client cannot go away while its request is
    // running.
    const auto sender = client.lock();
    if (!sender)
        throw HttpError(HttpError::Type::Unknown, request, std::nullopt, "The client of the request is gone");
    auto sending = sender->resend(request);
    HttpResponse response = co_await std::move(sending);
    co_return response;
}

QCoro::Task<Handled<HttpError>> settleByRepeat(QCoro::Task<HttpResponse> repeat) {
    std::optional<HttpError> repeatError;
    // Exceptions other than HttpError are not caught and reach whoever awaits this task.
    try {
        HttpResponse response = co_await std::move(repeat);
        co_return Resolve{std::move(response)};
    } catch (const HttpError& failure) {
        repeatError = failure;
    }
    co_return Reject{std::move(*repeatError)};
}
