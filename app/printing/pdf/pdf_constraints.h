#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The sizes a parent allows an element, in points; a maximum may be
// infinite (no limit along that axis).
struct PdfConstraints {
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    double minWidth = 0;
    double maxWidth = kUnbounded;
    double minHeight = 0;
    double maxHeight = kUnbounded;

    static PdfConstraints tight(QSizeF size) {
        return {size.width(), size.width(), size.height(), size.height()};
    }
    static PdfConstraints loose(QSizeF size) { return {0, size.width(), 0, size.height()}; }

    bool hasBoundedWidth() const { return std::isfinite(maxWidth); }
    bool hasBoundedHeight() const { return std::isfinite(maxHeight); }

    // The size nearest to the one asked that these constraints allow.
    QSizeF constrain(QSizeF size) const {
        return {std::clamp(size.width(), minWidth, std::max(minWidth, maxWidth)),
                std::clamp(size.height(), minHeight, std::max(minHeight, maxHeight))};
    }
    PdfConstraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
    // What is left inside a border or padding of these widths.
    PdfConstraints deflated(const QMarginsF& margins) const {
        const double horizontal = margins.left() + margins.right();
        const double vertical = margins.top() + margins.bottom();
        return {std::max(0.0, minWidth - horizontal), std::max(0.0, maxWidth - horizontal),
                std::max(0.0, minHeight - vertical), std::max(0.0, maxHeight - vertical)};
    }
    // These constraints with a fixed width and/or height, kept within them.
    PdfConstraints tightened(std::optional<double> width, std::optional<double> height) const {
        PdfConstraints result = *this;
        if (width)
            result.minWidth = result.maxWidth = std::clamp(*width, minWidth, std::max(minWidth, maxWidth));
        if (height)
            result.minHeight = result.maxHeight =
                std::clamp(*height, minHeight, std::max(minHeight, maxHeight));
        return result;
    }
};
