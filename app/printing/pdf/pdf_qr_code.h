#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

#include "printing/pdf/pdf_element.h"

// How much of a QR code may be lost and still read: about 7, 15, 25 or 30 percent.
enum class PdfQrErrorCorrection { low, medium, quartile, high };

struct PdfQrCodeOptions {
    // The side of the square, in points; the modules fill it edge to edge.
    double size = 40;
    PdfQrErrorCorrection errorCorrection = PdfQrErrorCorrection::medium;
    QColor color = Qt::black;
};

// A QR code of a text (UTF-8), drawn as vector squares so that it stays
// sharp on any printer.
class PdfQrCode : public PdfElement {
public:
    // Throws PdfError when the text is empty or too long for a QR code.
    PdfQrCode(const QString& data, PdfQrCodeOptions options);

    PdfLayout layout(const PdfConstraints& constraints, const PdfContext& context) const override;

    // Modules per side.
    int modules() const { return modules_; }

private:
    PdfQrCodeOptions options_;
    int modules_ = 0;
    // Runs of dark modules as rows of whole modules: x, y, length.
    std::shared_ptr<const std::vector<QRect>> darkRuns_;
};

inline PdfWidget pdfQrCode(const QString& data, PdfQrCodeOptions options = {}) {
    return std::make_shared<PdfQrCode>(data, options);
}
