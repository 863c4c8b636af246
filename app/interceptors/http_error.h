#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "interceptors/http_request.h"
#include "interceptors/http_response.h"

// A request that failed: with the server's answer when there was one (a
// status the client does not count as success), without when the transport
// failed or an interceptor gave up.
class HttpError : public std::runtime_error {
public:
    enum class Type { BadResponse, Connection, BadRequest, Unknown };

    HttpError(Type type, HttpRequest request, std::optional<HttpResponse> response,
              const std::string& message)
        : std::runtime_error(message),
          type_(type),
          request_(std::move(request)),
          response_(std::move(response)) {}

    // The error of an answer whose status the client does not count as success.
    static HttpError badResponse(HttpResponse response);

    Type type() const { return type_; }
    const HttpRequest& request() const { return request_; }
    const std::optional<HttpResponse>& response() const { return response_; }

private:
    Type type_;
    HttpRequest request_;
    std::optional<HttpResponse> response_;
};
