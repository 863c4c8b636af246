#pragma once

#include <QColor>

#include "printing/pdf/pdf_element.h"

struct PdfDividerOptions {
    // A horizontal rule runs across its parent's width, a vertical one along its height.
    Qt::Orientation orientation = Qt::Horizontal;
    double thickness = 1;
    // The band the rule is centred in, across the rule; the thickness when smaller.
    double extent = 0;
    QColor color = Qt::black;
    // Left out at the rule's start and end (from the top, or from the page's start side).
    double indent = 0;
    double endIndent = 0;
};

// A straight rule between blocks.
class PdfDivider : public PdfElement {
public:
    explicit PdfDivider(PdfDividerOptions options) : options_(options) {}

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;

private:
    PdfDividerOptions options_;
};

inline PdfWidget pdfDivider(PdfDividerOptions options = {}) {
    return std::make_shared<PdfDivider>(options);
}
