#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>

#include "printing/pdf/pdf_document.h"

// Lays out and writes documents off the interface thread, on the
// application's thread pool, so that a long document never stalls the
// window. The result, or the PdfError, comes back on the interface thread.
class PdfBackground {
public:
    static QCoro::Task<QByteArray> save(PdfDocument document);
};
