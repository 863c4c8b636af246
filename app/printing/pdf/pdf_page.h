#pragma once

#include "printing/pdf/pdf_element.h"
#include "printing/pdf/pdf_page_setup.h"
#include "printing/pdf/pdf_sheet.h"

// A page of fixed size whose content is one element, given the space inside
// the margins and placed at its top start corner (the top right on a
// right-to-left page). Content that does not fit is cut at the paper's edge.
class PdfPage : public PdfPageSource {
public:
    PdfPage(PdfPageSetup setup, PdfWidget content);

    std::vector<PdfSheet> layoutSheets(QPaintDevice* device) const override;

    const PdfPageSetup& setup() const { return setup_; }

private:
    PdfPageSetup setup_;
    PdfWidget content_;
};
