#pragma once

#include <QColor>

// The colours of the loading shimmer placeholders.
class MyShimmer {
public:
    // Grey 300 (E0E0E0) at 30 % opacity.
    static const QColor& baseColor();
    // Grey 100 (F5F5F5).
    static const QColor& highlightColor();
};
