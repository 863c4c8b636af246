/*
 * Converts between the app's page formats and Qt's page layouts: of() makes a layout from a
 * format, and settled() turns the layout that came back into a format again. Both work in points,
 * and settled() allows for Qt's rounding by snapping to the named formats.
 */
#include "printing/page_layouts.h"

#include <QPageSize>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Paper sizes reach Qt in whole hundredths of a millimetre at best.
constexpr double kSameSide = 0.5;

bool near(double a, double b) {
    return std::abs(a - b) < kSameSide;
}

// The size is given upright, shorter side first, because the layout's orientation does the
// turning; a size already turned would be turned twice.
QPageSize pageSizeOf(const PdfPageFormat& format) {
    const QSizeF upright(std::min(format.width, format.height), std::max(format.width, format.height));
    return QPageSize(upright, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
}

QPageLayout::Orientation orientationOf(const PdfPageFormat& format) {
    return format.width > format.height ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

bool PageLayouts::isFinite(const PdfPageFormat& format) {
    return std::isfinite(format.width) && std::isfinite(format.height);
}

QPageLayout PageLayouts::of(const PdfPageFormat& format) {
    if (!isFinite(format)) throw std::invalid_argument("a printer's paper needs finite sides");
    const QMarginsF margins(format.marginLeft, format.marginTop, format.marginRight, format.marginBottom);
    QPageLayout layout(pageSizeOf(format), orientationOf(format), QMarginsF(), QPageLayout::Point);
    // Margins the paper cannot hold are left out rather than refused.
    layout.setMargins(margins);
    return layout;
}

MyPdfPageFormat PageLayouts::settled(const QPageLayout& layout, const QPageLayout& opened,
                                     const MyPdfPageFormat& start) {
    // An unchanged paper returns the starting format exactly, without rounding; margins changed in
    // the layout do not count.
    if (layout.pageSize().isEquivalentTo(opened.pageSize()) && layout.orientation() == opened.orientation())
        return start;
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    double width = paper.width();
    double height = paper.height();
    for (const auto& named : MyPdfPageFormat::values()) {
        const MyPdfPageFormat& format = named.second;
        // Takes over the exact sides, since equals() has no tolerance: 595 x 842 points becomes
        // A4's 595.28 x 841.89. Roll formats never match, as their length is infinite.
        if (near(width, format.width) && near(height, format.height)) {
            std::tie(width, height) = std::pair(format.width, format.height);
            break;
        }
        // Swaps the named sides so that a landscape choice stays landscape.
        if (near(width, format.height) && near(height, format.width)) {
            std::tie(width, height) = std::pair(format.height, format.width);
            break;
        }
    }
    // The margins come from the starting format, not from the layout.
    return MyPdfPageFormat(width, height, start.marginTop, start.marginBottom, start.marginLeft,
                           start.marginRight);
}
