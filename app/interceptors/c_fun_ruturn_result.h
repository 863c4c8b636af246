#pragma once

#include <QVariantMap>
#include <any>

struct HttpResponse;

// The result of a cloud-function call: its JSON object.
struct CFunRuturnResult {
    QVariantMap data;

    // An HTTP response goes to fromHttpResponse; anything else fails with
    // "Failed to fetch remote config".
    static CFunRuturnResult fromAny(const std::any& response);
    // The body of an answer with status 200 whose body is a JSON object; any
    // other answer fails with "Failed to fetch remote config".
    static CFunRuturnResult fromHttpResponse(const HttpResponse& response);
};
