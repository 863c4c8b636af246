#pragma once

#include <QSizeF>
#include <algorithm>
#include <cmath>

#include "printing/pdf/pdf_constraints.h"
#include "printing/pdf/pdf_page_setup.h"

// The sizes of a page with sides that may be infinite.
namespace PdfPageGeometry {

// The space inside the margins; infinite along an infinite side.
inline QSizeF contentSpace(const PdfPageSetup& setup) {
    const auto inner = [](double side, double before, double after) {
        return std::isfinite(side) ? std::max(0.0, side - before - after) : PdfConstraints::kUnbounded;
    };
    return {inner(setup.size.width(), setup.margins.left(), setup.margins.right()),
            inner(setup.size.height(), setup.margins.top(), setup.margins.bottom())};
}

// The longest side PDF readers accept: 200 inches.
constexpr double kLongestSide = 14400;

// The paper: its own size, and along an infinite side the content's length
// and the margins; at least a point and at most the longest side.
inline QSizeF paperSize(const PdfPageSetup& setup, QSizeF content) {
    const auto side = [](double paper, double length, double before, double after) {
        return std::clamp(std::isfinite(paper) ? paper : length + before + after, 1.0, kLongestSide);
    };
    return {side(setup.size.width(), content.width(), setup.margins.left(), setup.margins.right()),
            side(setup.size.height(), content.height(), setup.margins.top(), setup.margins.bottom())};
}

}  // namespace PdfPageGeometry
