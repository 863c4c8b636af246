/*
 * Header access and address building for a request. The header functions share one
 * case-insensitive comparison, and the final URL grows in two steps: base address and path are
 * joined first, then the query parameters are added.
 */
#include "interceptors/http_request.h"

#include <algorithm>

QString HttpRequest::header(const QString& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

void HttpRequest::setHeader(const QString& name, const QString& value) {
    // Dropping every spelling of the name first keeps one entry per name, so header() cannot
    // return a stale value.
    removeHeader(name);
    headers.append({name, value});
}

void HttpRequest::removeHeader(const QString& name) {
    headers.removeIf(
        [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString HttpRequest::address() const {
    if (!QUrl(path).isRelative()) return path;
    // One slash where the base address and the path meet.
    const bool baseEnds = baseUrl.endsWith(QLatin1Char('/'));
    const bool pathStarts = path.startsWith(QLatin1Char('/'));
    // Base "a/" and path "/b" give "a/b".
    if (baseEnds && pathStarts) return baseUrl + path.mid(1);
    // With either part empty no slash is added, so the other part stays as it is.
    if (!baseUrl.isEmpty() && !path.isEmpty() && !baseEnds && !pathStarts)
        return baseUrl + QLatin1Char('/') + path;
    return baseUrl + path;
}

QUrl HttpRequest::uri() const {
    QUrl url(address());
    if (!queryParameters.isEmpty()) {
        // Starts from the query already in the address, so its parameters stay and the new ones
        // follow them.
        QUrlQuery query(url);
        for (const auto& [key, value] : queryParameters.queryItems(QUrl::FullyDecoded))
            query.addQueryItem(key, value);
        url.setQuery(query);
    }
    return url;
}
