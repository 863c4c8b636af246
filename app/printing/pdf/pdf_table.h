#pragma once

#include <QColor>
#include <QMarginsF>
#include <optional>
#include <vector>

#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_element.h"

struct PdfTableRow {
    std::vector<PdfWidget> cells{};
    // No background when invalid.
    QColor background{};
};

struct PdfTableOptions {
    // The columns' shares of the table's width; equal shares when empty.
    std::vector<double> columnWidths{};
    // Repeated above the rows on every page a multi-page flow puts them on.
    std::optional<PdfTableRow> header{};
    // Drawn around every cell, so the outline and the lines between them.
    std::optional<PdfBorder> border{};
    QMarginsF cellPadding{};
    // Where a cell's content stands in it; left and right follow the page's
    // direction as in containers.
    Qt::Alignment cellAlignment = Qt::AlignLeft | Qt::AlignTop;
};

// A table whose columns always run from left to right, whatever the page's
// direction: documents put the cells of a right-to-left row in the order
// they want. Each row is as high as its highest cell. A multi-page flow
// breaks it between rows.
class PdfTable : public PdfElement {
public:
    PdfTable(std::vector<PdfTableRow> rows, PdfTableOptions options);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;
    PdfFlowParts flowParts(const PdfConstraints& constraints, const PdfContext& context) const override;

private:
    std::vector<double> columnWidthsFor(const PdfConstraints& constraints, const PdfContext& context) const;
    PdfLayout layoutRow(const PdfTableRow& row, const std::vector<double>& widths,
                        const PdfContext& context) const;

    std::vector<PdfTableRow> rows_;
    PdfTableOptions options_;
    int columns_ = 0;
};

inline PdfWidget pdfTable(std::vector<PdfTableRow> rows, PdfTableOptions options = {}) {
    return std::make_shared<PdfTable>(std::move(rows), std::move(options));
}
