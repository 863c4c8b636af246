/*
 * Flows blocks down pages in two passes. The first lays out header, footer and blocks, and gives
 * each piece a page and a top within that page's body. The second turns each page's pieces into a
 * sheet, and can start only when all are placed, because the widest piece sets the paper's width
 * when that is infinite. Header and footer are laid out once and painted on every sheet.
 */
#include "printing/pdf/pdf_multi_page.h"

#include <cmath>
#include <optional>

#include "printing/pdf/pdf_page_geometry.h"

namespace {

// The laid-out pieces of one page's body, each with its top.
using PdfBodyPieces = std::vector<std::pair<double, PdfLayout>>;

}  // namespace

PdfMultiPage::PdfMultiPage(PdfPageSetup setup, std::vector<PdfWidget> blocks, PdfWidget header,
                           PdfWidget footer)
    : setup_(std::move(setup)), header_(std::move(header)), footer_(std::move(footer)) {
    // Null blocks are dropped here, since layoutSheets calls each block without a check.
    for (PdfWidget& block : blocks)
        if (block) blocks_.push_back(std::move(block));
}

std::vector<PdfSheet> PdfMultiPage::layoutSheets(QPaintDevice* device) const {
    const PdfContext context{device, setup_.direction, setup_.baseFont};
    const QSizeF space = PdfPageGeometry::contentSpace(setup_);
    // A finite width is both minimum and maximum, so that blocks fill it; on infinite width they
    // take their own.
    const PdfConstraints across =
        space.width() < PdfConstraints::kUnbounded
            ? PdfConstraints{space.width(), space.width(), 0, PdfConstraints::kUnbounded}
            : PdfConstraints{};
    const PdfLayout header = header_ ? header_->layout(across, context) : PdfLayout{};
    const PdfLayout footer = footer_ ? footer_->layout(across, context) : PdfLayout{};
    const double bodyHeight = space.height() - header.size.height() - footer.size.height();

    // Starting with one page gives a document without blocks a sheet too, with its header and
    // footer.
    std::vector<PdfBodyPieces> pages(1);
    double y = 0;
    double widest = std::max(header.size.width(), footer.size.width());
    // A page that holds nothing yet takes any piece, even one too high for it.
    const auto fits = [&](double height) { return y == 0 || y + height <= bodyHeight; };
    const auto put = [&](const PdfLayout& piece) {
        pages.back().emplace_back(y, piece);
        y += piece.size.height();
        widest = std::max(widest, piece.size.width());
    };
    for (const PdfWidget& block : blocks_) {
        const PdfFlowParts flow = block->flowParts(across, context);
        // The page that shows the block's head (a table's header row) above its rows.
        std::optional<size_t> headPage;
        for (const PdfLayout& part : flow.parts) {
            // An empty headPage differs from any page number, so the first part always finds the
            // head missing. The head is counted together with the part, so it never ends a page
            // alone.
            const bool headMissing = flow.head && headPage != pages.size() - 1;
            if (!fits((headMissing ? flow.head->size.height() : 0) + part.size.height())) {
                pages.emplace_back();
                y = 0;
            }
            // Tested again because a page may just have been added. With a body of 100, a head of
            // 20 and rows of 30, two rows reach 80; the third would reach 110, so it moves to a
            // new page at 20, below a second head.
            if (flow.head && headPage != pages.size() - 1) {
                put(*flow.head);
                headPage = pages.size() - 1;
            }
            put(part);
        }
    }

    std::vector<PdfSheet> sheets;
    const QMarginsF margins = setup_.margins;
    for (PdfBodyPieces& body : pages) {
        const double bodyLength = body.empty() ? 0 : body.back().first + body.back().second.size.height();
        const QSizeF content(widest, header.size.height() + bodyLength + footer.size.height());
        const QSizeF size = PdfPageGeometry::paperSize(setup_, content);
        const QPointF bodyAt(margins.left(), margins.top() + header.size.height());
        // Measured up from the paper's bottom edge: on a page of fixed height the footer stays
        // there however short the body is.
        const QPointF footerAt(margins.left(), size.height() - margins.bottom() - footer.size.height());
        sheets.push_back({size, [=, body = std::move(body)](QPainter& painter) {
                              header.paintAt(painter, QPointF(margins.left(), margins.top()));
                              for (const auto& [top, piece] : body)
                                  piece.paintAt(painter, bodyAt + QPointF(0, top));
                              footer.paintAt(painter, footerAt);
                          }});
    }
    return sheets;
}
