#pragma once

#include <vector>

#include "printing/pdf/pdf_element.h"

// How a row or column spreads its children along its length.
enum class PdfMainAlign { start, end, center, spaceBetween, spaceAround, spaceEvenly };
// How it places them across: start and end follow the page's direction in a
// column; stretch makes every child as wide (or high) as the row or column.
enum class PdfCrossAlign { start, end, center, stretch };
// Whether it takes all the length it may (max) or only what its children need.
enum class PdfMainSize { min, max };

struct PdfFlexOptions {
    PdfMainAlign mainAlign = PdfMainAlign::start;
    PdfCrossAlign crossAlign = PdfCrossAlign::center;
    PdfMainSize mainSize = PdfMainSize::max;
    // Between two children.
    double spacing = 0;
};

// A row or a column. A row runs from its page's start side: from the right
// on a right-to-left page. Children with a flex share the length the others
// leave, in proportion to their flex.
class PdfFlex : public PdfElement {
public:
    PdfFlex(Qt::Orientation axis, std::vector<PdfWidget> children, PdfFlexOptions options);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;

private:
    // The child's constraints with its length and cross size given.
    PdfConstraints childConstraints(const PdfConstraints& constraints, double minMain, double maxMain) const;
    double mainOf(QSizeF size) const { return axis_ == Qt::Horizontal ? size.width() : size.height(); }
    double crossOf(QSizeF size) const { return axis_ == Qt::Horizontal ? size.height() : size.width(); }

    Qt::Orientation axis_;
    std::vector<PdfWidget> children_;
    PdfFlexOptions options_;
};

inline PdfWidget pdfRow(std::vector<PdfWidget> children, PdfFlexOptions options = {}) {
    return std::make_shared<PdfFlex>(Qt::Horizontal, std::move(children), options);
}
inline PdfWidget pdfColumn(std::vector<PdfWidget> children, PdfFlexOptions options = {}) {
    return std::make_shared<PdfFlex>(Qt::Vertical, std::move(children), options);
}
