#pragma once

#include "printing/pdf/pdf_element.h"

// A child that takes `flex` shares of the length its row or column leaves
// free, stretched over all of them. Without a child it is a flexible gap.
class PdfExpanded : public PdfElement {
public:
    PdfExpanded(PdfWidget child, int flex);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;
    int flex() const override { return flex_; }

private:
    PdfWidget child_;
    int flex_;
};

// A flexible empty gap.
inline PdfWidget pdfSpacer(int flex = 1) {
    return std::make_shared<PdfExpanded>(nullptr, flex);
}
