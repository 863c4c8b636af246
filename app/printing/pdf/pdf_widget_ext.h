#pragma once

#include "printing/pdf/pdf_expanded.h"

// Wrappers any element can be given.
struct PDFWidgetExt {
    // The element taking `flex` shares of the free length of its row or
    // column, stretched over all of them.
    static PdfWidget expanded(PdfWidget element, int flex = 1) {
        return std::make_shared<PdfExpanded>(std::move(element), flex);
    }
};
