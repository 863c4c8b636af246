#pragma once

#include <QMarginsF>
#include <optional>

#include "printing/pdf_page_format.h"

// How the inspection certificates stand on a page of one paper: how many,
// in how many columns and rows, the page's margins, the type size and
// whether each certificate stretches its footer to the bottom of its cell.
struct CertificatePageLayout {
    enum class Paper { a4, a5, a6 };

    int perPage = 1;
    int columns = 1;
    int rows = 1;
    QMarginsF margins{};
    // Small or large type; none chooses by the area of the stored page format.
    std::optional<bool> smallType{};
    bool spacer = true;
    // A single certificate in a box half as wide as the page, at its left.
    bool halfWidth = false;

    // The paper of a format: A4 and A5 with 2 cm margins, A6 with 1 cm, by
    // the format's own equality; none for any other.
    static std::optional<Paper> paperOf(const PdfPageFormat& format);
    // The layout for that many requests and grid choice (0 lets the number
    // of requests decide; 1, 2, 3 or 4, 5 or 6, 7 and above ask for one,
    // two, four, six and eight). None for a format of no supported paper.
    static std::optional<CertificatePageLayout> choose(const PdfPageFormat& format, int requests, int grid);

    static CertificatePageLayout a4(const PdfPageFormat& format, int requests, int grid);
    static CertificatePageLayout a5(const PdfPageFormat& format, int requests, int grid);
    static CertificatePageLayout a6(int requests, int grid);
};
