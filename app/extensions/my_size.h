#pragma once

#include <QSize>
#include <QSizeF>
#include <algorithm>
#include <limits>
#include <stdexcept>

// Two small questions screens ask of a size.
class MySize {
public:
    // The shape a picture is cropped to, as whole numbers width : height.
    struct AspectRatio {
        int width = 0;
        int height = 0;
        bool operator==(const AspectRatio&) const = default;
    };

    // The smaller of width and height.
    static int min(const QSize& size) { return std::min(size.width(), size.height()); }
    static qreal min(const QSizeF& size) { return std::min(size.width(), size.height()); }

    // The size itself as a ratio, unreduced (736 x 260 gives 736 : 260).
    // Throws std::invalid_argument when a side is below one pixel, as no
    // picture can be cropped to it.
    static AspectRatio cropAspectRatio(const QSize& size) {
        if (size.width() < 1 || size.height() < 1) refuse();
        AspectRatio ratio;
        ratio.width = size.width();
        ratio.height = size.height();
        return ratio;
    }
    // Sides are rounded to whole pixels first.
    static AspectRatio cropAspectRatio(const QSizeF& size) {
        // Also refuses NaN and sides too large for a whole number.
        constexpr qreal largest = std::numeric_limits<int>::max();
        const auto whole = [](qreal side) { return side >= 0.5 && side < largest; };
        if (!whole(size.width()) || !whole(size.height())) refuse();
        return cropAspectRatio(QSize(qRound(size.width()), qRound(size.height())));
    }

private:
    [[noreturn]] static void refuse() {
        throw std::invalid_argument("a crop aspect ratio needs a width and a height of at least one pixel");
    }
};
