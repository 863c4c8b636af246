/*
 * Finds an answer's header whatever its case; the first match wins, a missing one gives an empty
 * string.
 */
#include "interceptors/http_response.h"

QString HttpResponse::header(const QString& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}
