#include "printing/pdf/pdf_expanded.h"

#include <algorithm>

PdfExpanded::PdfExpanded(PdfWidget child, int flex) : child_(std::move(child)), flex_(std::max(1, flex)) {}

PdfLayout PdfExpanded::layout(const PdfConstraints& constraints, const PdfContext& context) const {
    if (!child_) return {constraints.constrain({0, 0}), {}};
    // The row or column hands it its share as a fixed length.
    PdfLayout child = child_->layout(constraints, context);
    return {constraints.constrain(child.size), std::move(child.paint)};
}
