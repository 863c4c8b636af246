/*
 * Lays a table out row by row over one shared set of column widths. flowParts is the core: it
 * fixes the widths, then lays out the header and each row as separate pieces that a multi-page
 * flow can distribute. layout stacks the same pieces into one element for parents that do not
 * break it. The paint functions own their cell layouts and boxes, so they need nothing from the
 * table later.
 */
#include "printing/pdf/pdf_table.h"

#include <algorithm>
#include <numeric>

PdfTable::PdfTable(std::vector<PdfTableRow> rows, PdfTableOptions options)
    : rows_(std::move(rows)), options_(std::move(options)) {
    // The largest count among shares, rows and header, so that every cell has a column;
    // columnWidthsFor indexes its widths by cell and relies on this.
    columns_ = int(options_.columnWidths.size());
    for (const PdfTableRow& row : rows_) columns_ = std::max(columns_, int(row.cells.size()));
    if (options_.header) columns_ = std::max(columns_, int(options_.header->cells.size()));
}

std::vector<double> PdfTable::columnWidthsFor(const PdfConstraints& constraints,
                                              const PdfContext& context) const {
    std::vector<double> widths(size_t(columns_), 0.0);
    if (constraints.hasBoundedWidth()) {
        std::vector<double> shares = options_.columnWidths;
        // Without any shares all columns get 1; when only some are given, the columns beyond them
        // get 0 and so no width. Shares of 2 and 1 in a width of 300 give 200 and 100.
        shares.resize(size_t(columns_), shares.empty() ? 1.0 : 0.0);
        const double total = std::accumulate(shares.begin(), shares.end(), 0.0);
        // Shares that add up to nothing would divide by zero, so the width is then split equally.
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] =
                total > 0 ? constraints.maxWidth * shares[i] / total : constraints.maxWidth / columns_;
        return widths;
    }
    // No width to share: each column as wide as its widest cell.
    const double padding = options_.cellPadding.left() + options_.cellPadding.right();
    const auto widen = [&](const PdfTableRow& row) {
        for (size_t i = 0; i < row.cells.size(); ++i)
            if (row.cells[i])
                widths[i] = std::max(widths[i], row.cells[i]->layout({}, context).size.width() + padding);
    };
    if (options_.header) widen(*options_.header);
    for (const PdfTableRow& row : rows_) widen(row);
    return widths;
}

PdfLayout PdfTable::layoutRow(const PdfTableRow& row, const std::vector<double>& widths,
                              const PdfContext& context) const {
    const QMarginsF padding = options_.cellPadding;
    // Null cells and those a short row lacks keep an empty layout: they draw nothing but still get
    // a box for the border.
    std::vector<PdfLayout> cells(widths.size());
    double height = 0;
    for (size_t i = 0; i < widths.size() && i < row.cells.size(); ++i) {
        if (!row.cells[i]) continue;
        const double inner = std::max(0.0, widths[i] - padding.left() - padding.right());
        // Height is left open here because the row's height is known only after its highest cell,
        // which is why placing waits for a second loop.
        cells[i] = row.cells[i]->layout({0, inner, 0, PdfConstraints::kUnbounded}, context);
        height = std::max(height, cells[i].size.height());
    }
    // Added even when no cell has content, so an empty row is as high as its padding.
    height += padding.top() + padding.bottom();

    // Each cell in its place, by the table's alignment.
    Qt::Alignment alignment = options_.cellAlignment;
    // On a right-to-left page left and right change places unless the alignment is marked
    // absolute; the columns themselves keep their order.
    if (context.rightToLeft() && !(alignment & Qt::AlignAbsolute)) {
        if (alignment & Qt::AlignLeft) {
            alignment = (alignment & ~Qt::AlignLeft) | Qt::AlignRight;
        } else if (alignment & Qt::AlignRight) {
            alignment = (alignment & ~Qt::AlignRight) | Qt::AlignLeft;
        }
    }
    // The offset inside the free space: of 30 points, 0 for left or top, 30 for right or bottom,
    // and 15 when neither is set.
    const auto share = [](double free, bool first, bool last) { return first ? 0 : last ? free : free / 2; };
    std::vector<std::pair<QPointF, PdfLayout>> placed;
    std::vector<QRectF> boxes;
    double x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        boxes.emplace_back(x, 0, widths[i], height);
        if (cells[i].paint) {
            // Negative when the content is larger than its padded cell; the zero limits below then
            // start it at the padding and let it run over the far side.
            const QSizeF free = QSizeF(widths[i], height).shrunkBy(padding) - cells[i].size;
            const QPointF at(
                x + padding.left() +
                    share(std::max(0.0, free.width()), alignment & Qt::AlignLeft, alignment & Qt::AlignRight),
                padding.top() + share(std::max(0.0, free.height()), alignment & Qt::AlignTop,
                                      alignment & Qt::AlignBottom));
            placed.emplace_back(at, std::move(cells[i]));
        }
        x += widths[i];
    }
    const QSizeF size(x, height);
    return {size, [size, placed = std::move(placed), boxes = std::move(boxes), background = row.background,
                   border = options_.border](QPainter& painter, QPointF origin) {
                // The background goes first and the borders last, so cells cover neither the lines
                // nor get covered by the fill.
                if (background.isValid()) painter.fillRect(QRectF(origin, size), background);
                for (const auto& [at, cell] : placed) cell.paintAt(painter, origin + at);
                if (!border || border->width <= 0) return;
                painter.save();
                painter.setPen(QPen(border->color, border->width));
                painter.setBrush(Qt::NoBrush);
                // Lines are centred on the box edges, so neighbouring cells draw theirs over each
                // other and half the outline's width falls outside the row's size.
                for (const QRectF& box : boxes) painter.drawRect(box.translated(origin));
                painter.restore();
            }};
}

PdfFlowParts PdfTable::flowParts(const PdfConstraints& constraints, const PdfContext& context) const {
    // Computed once for all pieces, so columns line up even when the rows end up on different
    // pages.
    const std::vector<double> widths = columnWidthsFor(constraints, context);
    PdfFlowParts flow;
    if (options_.header) flow.head = layoutRow(*options_.header, widths, context);
    for (const PdfTableRow& row : rows_) flow.parts.push_back(layoutRow(row, widths, context));
    return flow;
}

PdfLayout PdfTable::layout(const PdfConstraints& constraints, const PdfContext& context) const {
    PdfFlowParts flow = flowParts(constraints, context);
    std::vector<std::pair<double, PdfLayout>> stacked;
    double height = 0;
    double width = 0;
    // As one element the table shows its header once, as the first row of the stack.
    if (flow.head) flow.parts.insert(flow.parts.begin(), std::move(*flow.head));
    for (PdfLayout& row : flow.parts) {
        width = std::max(width, row.size.width());
        stacked.emplace_back(height, std::move(row));
        // Read from the stacked copy, since the row itself has just been moved from.
        height += stacked.back().second.size.height();
    }
    return {constraints.constrain({width, height}),
            [stacked = std::move(stacked)](QPainter& painter, QPointF at) {
                for (const auto& [y, row] : stacked) row.paintAt(painter, at + QPointF(0, y));
            }};
}
