#pragma once

#include <QByteArray>

class QPrinter;

// Prints a PDF document's pages on a printer that was set up already (by the
// print dialog): each page rendered by Qt Pdf and fitted on the printer's paper.
// Slow for long documents: run it on a worker, which Qt allows for painting on
// a printer and Qt Pdf for rendering with a document of the worker's own.
class PdfPagePrinter {
public:
    // Fine enough for print, small enough to keep a large page in memory.
    static constexpr int kMaxDotsPerInch = 300;

    // Throws std::runtime_error when the bytes are no PDF, have no pages or
    // the printer cannot start.
    static void print(QPrinter& printer, const QByteArray& pdf);
};
