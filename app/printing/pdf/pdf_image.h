#pragma once

#include <QImage>
#include <optional>

#include "printing/pdf/pdf_element.h"

// How a picture fills its box: whole inside it (contain), covering it and
// cut at its edges (cover), or stretched to it (fill).
enum class PdfImageFit { contain, cover, fill };

struct PdfImageOptions {
    // The box; a missing side follows the picture's proportions, and with
    // neither the picture is as large as its parent allows, at most one
    // point per pixel.
    std::optional<double> width{};
    std::optional<double> height{};
    PdfImageFit fit = PdfImageFit::contain;
};

// A picture, centred in its box. The picture's pixels go into the PDF whole,
// whatever the size it is drawn at.
class PdfImage : public PdfElement {
public:
    PdfImage(QImage image, PdfImageOptions options);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;

private:
    QImage image_;
    PdfImageOptions options_;
};

inline PdfWidget pdfImage(QImage image, PdfImageOptions options = {}) {
    return std::make_shared<PdfImage>(std::move(image), options);
}
