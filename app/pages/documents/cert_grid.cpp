/*
 * Links three things: a page format, the grid choices it allows, and the CertGrid a choice number
 * stands for. A format goes through grid() to the largest grid it holds, value() turns that into
 * the allowed numbers, and ofChoice() turns a number back into a grid for its name and icon.
 * Nothing is stored here; shownChoice() just falls back when a stored number does not suit the
 * format.
 */
#include "pages/documents/cert_grid.h"

#include "printing/my_pdf_page_format.h"

const QList<CertGrid>& CertGrids::values() {
    static const QList<CertGrid> values = {CertGrid::automatic, CertGrid::one, CertGrid::two,
                                           CertGrid::four,      CertGrid::six, CertGrid::eight};
    return values;
}

// The entries are choice numbers, not certificates per page: 3 stands for four, 5 for six and 7
// for eight. Each list starts with 0, so falling back to the first entry means automatic. 4 and 6
// are in no list, so a stored 4 counts as not allowed although ofChoice() reads it as four.
QList<int> CertGrids::value(CertGrid grid) {
    switch (grid) {
        case CertGrid::automatic:
            return {0};
        case CertGrid::one:
            return {0, 1};
        case CertGrid::two:
            return {0, 1, 2};
        case CertGrid::four:
            return {0, 1, 2, 3};
        case CertGrid::six:
            return {0, 1, 2, 3, 5};
        case CertGrid::eight:
            return {0, 1, 2, 3, 5, 7};
    }
    return {0};
}

CertGrid CertGrids::ofChoice(int choice) {
    switch (choice) {
        case 0:
            return CertGrid::automatic;
        case 1:
            return CertGrid::one;
        case 2:
            return CertGrid::two;
        case 3:
        case 4:
            return CertGrid::four;
        case 5:
        case 6:
            return CertGrid::six;
        // Takes in negative numbers as well as 7 and above.
        default:
            return CertGrid::eight;
    }
}

QString CertGrids::name(CertGrid grid) {
    static const char* const names[] = {"auto", "one", "two", "four", "six", "eight"};
    // Indexed by the enum's value, so the names must keep the order of CertGrid's enumerators, and
    // a new enumerator needs a name here too.
    return QString::fromLatin1(names[int(grid)]);
}

AppIcons::Name CertGrids::icon(CertGrid grid) {
    switch (grid) {
        case CertGrid::automatic:
            return AppIcons::Name::autoAwesomeMosaic;
        case CertGrid::one:
            return AppIcons::Name::calendarViewDay;
        case CertGrid::two:
            return AppIcons::Name::splitscreen;
        case CertGrid::four:
            return AppIcons::Name::borderAll;
        case CertGrid::six:
            return AppIcons::Name::calendarViewMonth;
        case CertGrid::eight:
            return AppIcons::Name::filter8;
    }
    return AppIcons::Name::autoAwesomeMosaic;
}

CertGrid CertPdfPageFormatExt::grid(const PdfPageFormat& format) {
    const MyPdfPageFormat a4Landscape = MyPdfPageFormat::a4.landscape();
    const MyPdfPageFormat a6Landscape = MyPdfPageFormat::a6.landscape();
    if (format.sameValues(a4Landscape)) return CertGrid::eight;
    if (format.sameValues(MyPdfPageFormat::a4)) return CertGrid::six;
    if (format.sameValues(MyPdfPageFormat::a5) || format.sameValues(MyPdfPageFormat::a5.landscape()))
        return CertGrid::four;
    if (format.sameValues(a6Landscape)) return CertGrid::two;
    if (format.sameValues(MyPdfPageFormat::a6)) return CertGrid::one;
    // An unknown format is treated like A5 and offers the choices 0 to 3.
    return CertGrid::four;
}

int CertPdfPageFormatExt::shownChoice(const PdfPageFormat& format, std::optional<int> stored) {
    const QList<int> allowed = CertGrids::value(grid(format));
    // A stored 5 stays 5 on A4 portrait; on A6 landscape, which allows 0, 1 and 2, it is shown as
    // 0. The stored value itself is not changed.
    return stored && allowed.contains(*stored) ? *stored : allowed.first();
}
