#pragma once

#include "printing/my_pdf_page_format.h"

// What the documents ask of any page format, the app's own or a plain one the
// printing platform hands back. Each test compares by the format's own rule:
// the app's format matches in either orientation, a plain one only as it stands.
class ExtPdfPageFormat {
public:
    // Width and height swapped, the margins where they were.
    static PdfPageFormat reverse(const PdfPageFormat& format);
    // The app's format with the same six values.
    static MyPdfPageFormat toSuper(const PdfPageFormat& format) { return MyPdfPageFormat(format); }

    static bool isA4(const PdfPageFormat& format) { return format.equals(MyPdfPageFormat::a4); }
    static bool isA5(const PdfPageFormat& format) { return format.equals(MyPdfPageFormat::a5); }
    static bool isA6(const PdfPageFormat& format) { return format.equals(MyPdfPageFormat::a6); }
    // Equal to the other in either orientation, whichever kind the format is.
    static bool deepCompare(const PdfPageFormat& format, const PdfPageFormat& other);
};
