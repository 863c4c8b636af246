#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <Qt>
#include <optional>

#include "printing/pdf/pdf_font.h"

// A page's paper and what its content is laid out with. A side may be
// infinite (paper on a roll): the page is then as long as its content.
struct PdfPageSetup {
    // Points; A4 unless given.
    QSizeF size{595.275590551181, 841.8897637795275};
    QMarginsF margins{};
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // The font of the texts that name none.
    std::optional<PdfFont> baseFont{};
};
