#pragma once

#include <QUrl>
#include <optional>

#include "models/barcode.h"
#include "models/url_bookmark_extension.h"

// Functions on scanned codes.
class BarcodeExtension {
public:
    // The link the code carries; absent when it carries none or its text is
    // no valid link.
    static std::optional<QUrl> uri(const Barcode& code) {
        if (!code.url) return std::nullopt;
        const QUrl link = UrlBookmarkExtension::uri(*code.url);
        if (!link.isValid() || link.isEmpty()) return std::nullopt;
        return link;
    }

    // The code of a text read from a picture or pasted: it carries a link
    // when the whole text, trimmed, is one absolute link (a scheme and a
    // host, or the app's own "tavok:" scheme).
    static Barcode fromText(const QString& text) {
        Barcode code{.rawValue = text, .url = std::nullopt};
        const QString trimmed = text.trimmed();
        const QUrl link(trimmed, QUrl::StrictMode);
        const bool absolute = link.isValid() && !link.scheme().isEmpty() &&
                              (!link.host().isEmpty() || link.scheme() == QLatin1String("tavok"));
        if (absolute) code.url = UrlBookmark{.title = std::nullopt, .url = trimmed};
        return code;
    }
};
