#pragma once

#include <QSizeF>

#include "shared/borders/progress_border.h"

class QPainter;

// Paints one progress border over a whole canvas, from (0, 0) to its size.
class ProgressBorderPainter {
public:
    explicit ProgressBorderPainter(ProgressBorder border = {}) : border_(std::move(border)) {}

    const ProgressBorder& border() const { return border_; }
    void paint(QPainter& painter, const QSizeF& size, Qt::LayoutDirection direction) const;
    // Whether a canvas that showed the old painter must be painted again.
    bool shouldRepaint(const ProgressBorderPainter& old) const { return !(border_ == old.border_); }

private:
    ProgressBorder border_;
};
