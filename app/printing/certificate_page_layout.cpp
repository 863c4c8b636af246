/*
 * Decides how many certificates share a page and in what grid, from the paper, the number of
 * requests and the grid choice. The paper is recognised first and then has its own rules, which
 * are tried from the fewest certificates upwards, so the order of the tests matters.
 */
#include "printing/certificate_page_layout.h"

#include "printing/ext_pdf_page_format.h"

namespace {

constexpr double kHalfCm = 0.5 * PdfPageFormat::cm;
constexpr double kOneCm = 1.0 * PdfPageFormat::cm;

QMarginsF marginsOf(const PdfPageFormat& format) {
    return {format.marginLeft, format.marginTop, format.marginRight, format.marginBottom};
}

QMarginsF even(double margin) {
    return {margin, margin, margin, margin};
}

// A square page counts as landscape.
bool landscape(const PdfPageFormat& format) {
    return format.width >= format.height;
}

// A grid of small certificates with half-centimetre margins.
CertificatePageLayout grid(int columns, int rows) {
    return {columns * rows, columns, rows, even(kHalfCm), true, true, false};
}

}  // namespace

std::optional<CertificatePageLayout::Paper> CertificatePageLayout::paperOf(const PdfPageFormat& format) {
    if (ExtPdfPageFormat::isA4(format)) return Paper::a4;
    if (ExtPdfPageFormat::isA5(format)) return Paper::a5;
    if (ExtPdfPageFormat::isA6(format)) return Paper::a6;
    return std::nullopt;
}

std::optional<CertificatePageLayout> CertificatePageLayout::choose(const PdfPageFormat& format, int requests,
                                                                   int grid) {
    const std::optional<Paper> paper = paperOf(format);
    if (!paper) return std::nullopt;
    switch (*paper) {
        case Paper::a4:
            return a4(format, requests, grid);
        case Paper::a5:
            return a5(format, requests, grid);
        case Paper::a6:
            return a6(requests, grid);
    }
    return std::nullopt;
}

CertificatePageLayout CertificatePageLayout::a4(const PdfPageFormat& format, int n, int g) {
    const bool wide = landscape(format);
    // An explicit grid of 1 wins over the count, so five requests give five pages; a lone request
    // with grid 2 falls through to the next rule.
    if ((n == 1 && g < 2) || g == 1) {
        if (wide) return {1, 1, 1, marginsOf(format), std::nullopt, true, true};
        return {1, 1, 1, marginsOf(format), std::nullopt, false, false};
    }
    if ((n == 2 && g <= 2) || g == 2) {
        if (wide) return {2, 2, 1, even(20), std::nullopt, true, false};
        return {2, 1, 2, marginsOf(format), std::nullopt, true, false};
    }
    // Three requests with grid 0 land here and leave one of the four cells blank.
    if ((n <= 4 && g <= 4) || g == 3 || g == 4) return grid(2, 2);
    // A portrait page never takes eight.
    if ((n <= 6 && g <= 6) || g == 5 || g == 6 || !wide) return wide ? grid(3, 2) : grid(2, 3);
    // Left for landscape pages with a grid of 7 or more, or with at least seven requests and no
    // grid chosen.
    return grid(4, 2);
}

// Three or more requests without a choice, or a grid above 2, take four to a page.
CertificatePageLayout CertificatePageLayout::a5(const PdfPageFormat&, int n, int g) {
    if ((n == 1 && g < 2) || g == 1) return {1, 1, 1, even(kOneCm), std::nullopt, true, false};
    if ((n == 2 && g < 2) || g == 2) return {2, 1, 2, even(20), true, true, false};
    return grid(2, 2);
}

// Two is the most this paper takes, so a grid of 8 still gives two side by side.
CertificatePageLayout CertificatePageLayout::a6(int n, int g) {
    if ((n == 1 && g < 2) || g == 1) return {1, 1, 1, even(kHalfCm), true, true, false};
    return {2, 2, 1, even(kHalfCm), true, true, false};
}
