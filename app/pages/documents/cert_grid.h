#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "printing/pdf_page_format.h"
#include "utils/app_icons.h"

// How many inspection certificates go on a page: chosen by the builder
// (automatic), or one, two, four, six or eight.
enum class CertGrid { automatic, one, two, four, six, eight };

class CertGrids {
public:
    // In menu order.
    static const QList<CertGrid>& values();
    // The grid choices a page format of this grid allows.
    static QList<int> value(CertGrid grid);
    // The grid of a stored choice: 0 automatic, 1 one, 2 two, 3 and 4 four,
    // 5 and 6 six, any other eight.
    static CertGrid ofChoice(int choice);
    // "auto", "one", ... : its translation key.
    static QString name(CertGrid grid);
    static AppIcons::Name icon(CertGrid grid);
};

// The most certificates a page format holds: eight on A4 landscape, six on
// A4 portrait, four on A5, two on A6 landscape, one on A6 portrait, four on
// any other format; compared in all six values, orientation included.
class CertPdfPageFormatExt {
public:
    static CertGrid grid(const PdfPageFormat& format);
    // The choice shown for a stored choice on that format: itself when the
    // format allows it, else the first one it allows.
    static int shownChoice(const PdfPageFormat& format, std::optional<int> stored);
};
