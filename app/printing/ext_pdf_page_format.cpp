/*
 * Swaps a page format's sides and compares two formats both ways round; margins keep their named
 * sides, so unequal ones can prevent a match.
 */
#include "printing/ext_pdf_page_format.h"

PdfPageFormat ExtPdfPageFormat::reverse(const PdfPageFormat& format) {
    return PdfPageFormat(format.height, format.width, format.marginTop, format.marginBottom,
                         format.marginLeft, format.marginRight);
}

bool ExtPdfPageFormat::deepCompare(const PdfPageFormat& format, const PdfPageFormat& other) {
    return format.equals(other) || reverse(format).equals(other);
}
