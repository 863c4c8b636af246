#pragma once

#include <QString>
#include <optional>

#include "printing/pdf/pdf_element.h"
#include "printing/pdf/pdf_text_style.h"

struct PdfTextOptions {
    PdfTextAlign align = PdfTextAlign::start;
    // The page's direction unless given; right to left lays the paragraph out
    // from the right and makes its start the right side.
    std::optional<Qt::LayoutDirection> direction{};
    // The lines beyond are left out; 0 for no limit.
    int maxLines = 0;
};

// A paragraph: wrapped at word boundaries to the width it is given, shaped
// (Arabic letters joined) and ordered by the bidirectional algorithm. Its box
// is as wide as its widest line unless its parent sets the width.
class PdfText : public PdfElement {
public:
    PdfText(QString text, PdfTextStyle style, PdfTextOptions options);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;

    const QString& text() const { return text_; }
    const PdfTextStyle& style() const { return style_; }
    const PdfTextOptions& options() const { return options_; }

private:
    QString text_;
    PdfTextStyle style_;
    PdfTextOptions options_;
};

inline PdfWidget pdfText(QString text, PdfTextStyle style = {}, PdfTextOptions options = {}) {
    return std::make_shared<PdfText>(std::move(text), std::move(style), options);
}
