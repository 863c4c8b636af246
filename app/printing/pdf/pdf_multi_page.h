#pragma once

#include <vector>

#include "printing/pdf/pdf_element.h"
#include "printing/pdf/pdf_page_setup.h"
#include "printing/pdf/pdf_sheet.h"

// Blocks flowed down as many pages as they need, each as wide as the space
// inside the margins. A block that does not fit below the blocks already on
// a page starts the next page; a table breaks between its rows, its header
// row repeated on each page. The header stands at the top of every page and
// the footer at the bottom. A block higher than a whole page gets a page of
// its own and is cut at its edge. On paper of infinite length all blocks go
// on one page as long as they are.
class PdfMultiPage : public PdfPageSource {
public:
    PdfMultiPage(PdfPageSetup setup, std::vector<PdfWidget> blocks, PdfWidget header = nullptr,
                 PdfWidget footer = nullptr);

    std::vector<PdfSheet> layoutSheets(QPaintDevice* device) const override;

private:
    PdfPageSetup setup_;
    std::vector<PdfWidget> blocks_;
    PdfWidget header_;
    PdfWidget footer_;
};
