#pragma once

#include <stdexcept>

// A web service that could not be reached or refused the request. The text
// never holds the request's address or headers, which may carry keys.
class WebServiceError : public std::runtime_error {
public:
    // status: the HTTP status, or 0 when no answer arrived.
    WebServiceError(const std::string& what, int status) : std::runtime_error(what), status_(status) {}

    int status() const { return status_; }

private:
    int status_;
};
