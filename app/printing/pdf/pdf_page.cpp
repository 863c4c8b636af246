/*
 * Lays out one element in the space inside the margins and wraps it as a single sheet. The content
 * comes first, because along an infinite side its size decides the paper's.
 */
#include "printing/pdf/pdf_page.h"

#include <cmath>

#include "printing/pdf/pdf_page_geometry.h"

PdfPage::PdfPage(PdfPageSetup setup, PdfWidget content)
    : setup_(std::move(setup)), content_(std::move(content)) {}

std::vector<PdfSheet> PdfPage::layoutSheets(QPaintDevice* device) const {
    const PdfContext context{device, setup_.direction, setup_.baseFont};
    const QSizeF space = PdfPageGeometry::contentSpace(setup_);
    PdfLayout content = content_ ? content_->layout(PdfConstraints::loose(space), context) : PdfLayout{};
    const QSizeF size = PdfPageGeometry::paperSize(setup_, content.size);
    // Can be negative when the content is too wide, hence the zero limit below. Paper 200 wide
    // with margins of 10 and content of 100 leaves 80, so right-to-left content starts at 90.
    const double free = size.width() - setup_.margins.left() - setup_.margins.right() - content.size.width();
    const QPointF at(setup_.margins.left() + (context.rightToLeft() ? std::max(0.0, free) : 0),
                     setup_.margins.top());
    return {{size, [content = std::move(content), at](QPainter& painter) { content.paintAt(painter, at); }}};
}
