/*
 * Writes the PDF bytes to a temporary file and opens that with Qt Pdf, throwing from the
 * constructor at the first step that fails.
 */
#include "printing/loaded_pdf.h"

#include <stdexcept>

#include "printing/pdf/pdf_error.h"

LoadedPdf::LoadedPdf(const QByteArray& pdf) {
    // The flush matters because the load below reopens the file by name and would miss bytes still
    // buffered.
    if (!file_.open() || file_.write(pdf) != pdf.size() || !file_.flush())
        throw std::runtime_error("The document could not be read: " + file_.errorString().toStdString());
    if (document_.load(file_.fileName()) != QPdfDocument::Error::None)
        throw std::runtime_error("The document is no readable PDF");
    if (document_.pageCount() == 0)
        throw PdfError(PdfError::noPages, QStringLiteral("The document has no pages"));
}
