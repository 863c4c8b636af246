#pragma once

#include <QPageLayout>

#include "printing/my_pdf_page_format.h"

// Between the documents' page formats and the page layouts of Qt's printers.
class PageLayouts {
public:
    // The format's page in points, the matching standard paper when there is
    // one, and its margins. Both sides must be finite.
    static QPageLayout of(const PdfPageFormat& format);
    // The format the documents are built for once a print dialog settled
    // the layout it was opened with: the start itself while the paper and
    // its orientation are unchanged, else the new paper (a named format's
    // exact sides when it is one) with the start's margins.
    static MyPdfPageFormat settled(const QPageLayout& layout, const QPageLayout& opened,
                                   const MyPdfPageFormat& start);
    static bool isFinite(const PdfPageFormat& format);
};
