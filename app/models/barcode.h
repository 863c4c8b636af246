#pragma once

#include <QString>
#include <optional>

// The link content of a scanned code.
struct UrlBookmark {
    std::optional<QString> title;
    QString url;
};

// One code read by the scanner.
struct Barcode {
    QString rawValue;
    std::optional<UrlBookmark> url;
};
