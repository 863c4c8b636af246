/*
 * Turns an answer with a refused status into an error whose message carries the code, 404 for
 * example.
 */
#include "interceptors/http_error.h"

HttpError HttpError::badResponse(HttpResponse response) {
    const std::string message =
        "The request returned an invalid status code of " + std::to_string(response.statusCode) + ".";
    // Copied before the call below, which moves the whole response away.
    HttpRequest request = response.request;
    return HttpError(Type::BadResponse, std::move(request), std::move(response), message);
}
