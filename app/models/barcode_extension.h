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
};
