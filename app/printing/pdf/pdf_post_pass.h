#pragma once

#include <QByteArray>
#include <QSizeF>
#include <vector>

#include "printing/pdf/pdf_document_info.h"

// What Qt's PDF writer cannot write, added to its output: the information
// entries beyond title and creator, and page sizes in fractions of a point
// (it writes whole points, rounded up, with the content at the top left).
class PdfPostPass {
public:
    // Throws PdfError when the bytes cannot be read back or written.
    static QByteArray finish(const QByteArray& pdf, const PdfDocumentInfo& info,
                             const std::vector<QSizeF>& pageSizes);
};
