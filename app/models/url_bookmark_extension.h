#pragma once

#include <QUrl>

#include "models/barcode.h"

// Functions on the link content of a scanned code.
class UrlBookmarkExtension {
public:
    // The bookmark's text parsed as a link; invalid when it is none.
    static QUrl uri(const UrlBookmark& bookmark) { return QUrl(bookmark.url); }
};
