/*
 * Accepts a cloud function's answer only as a JSON object with status 200 and turns anything else
 * into one fixed error.
 */
#include "interceptors/c_fun_ruturn_result.h"

#include <stdexcept>

#include "interceptors/http_response.h"

namespace {
// The same text for every function.
constexpr auto kFailed = "Failed to fetch remote config";
}  // namespace

CFunRuturnResult CFunRuturnResult::fromAny(const std::any& response) {
    if (const auto* http = std::any_cast<HttpResponse>(&response)) return fromHttpResponse(*http);
    throw std::runtime_error(kFailed);
}

CFunRuturnResult CFunRuturnResult::fromHttpResponse(const HttpResponse& response) {
    // A 201 fails here although HttpClient counts it as a success, and so does a 200 with a JSON
    // array.
    if (response.statusCode != 200 || response.data.typeId() != QMetaType::QVariantMap)
        throw std::runtime_error(kFailed);
    return CFunRuturnResult{response.data.toMap()};
}
