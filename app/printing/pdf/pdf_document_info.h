#pragma once

#include <QString>

// The information entries of a PDF; an empty entry is left out, and an empty
// producer leaves the writer's own.
struct PdfDocumentInfo {
    QString title{};
    QString author{};
    QString subject{};
    QString keywords{};
    QString creator{};
    QString producer{};
};
