/*
 * Lays widgets out in equal cells whose height follows from the width. The setters store the shape
 * and invalidate the layout; Qt then asks heightForWidth() for the height and calls setGeometry()
 * to place the items. Both skip empty items and share the cell size helpers, and they must keep
 * agreeing or the cells would not fit the height asked for.
 */
#include "pages/statistics/ratio_grid_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

RatioGridLayout::RatioGridLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

// The box has no parent yet, so the caller must place it in one; the grid belongs to the box.
QWidget* RatioGridLayout::boxed(RatioGridLayout*& grid) {
    auto* box = new QWidget;
    grid = new RatioGridLayout(box);
    return box;
}

RatioGridLayout::~RatioGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void RatioGridLayout::setColumns(int columns) {
    columns_ = std::max(1, columns);
    invalidate();
}

void RatioGridLayout::setRatio(double ratio) {
    // A ratio that is not positive would give endless cells.
    ratio_ = std::isfinite(ratio) && ratio > 0.1 ? ratio : 0.1;
    invalidate();
}

void RatioGridLayout::setGap(int gap) {
    gap_ = std::max(0, gap);
    invalidate();
}

void RatioGridLayout::addItem(QLayoutItem* item) {
    items_ << item;
    invalidate();
}

QLayoutItem* RatioGridLayout::itemAt(int index) const {
    // Qt walks a layout until this returns null, so an index past the end must not fail.
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* RatioGridLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

int RatioGridLayout::cellWidth(int width) const {
    // Four columns with gaps of 12 in 1000 pixels leave (1000 - 36) / 4 = 241 each; a width
    // smaller than the gaps gives 0, not a negative size.
    return std::max(0, (width - gap_ * (columns_ - 1)) / columns_);
}

int RatioGridLayout::cellHeight(int width) const {
    return int(std::lround(cellWidth(width) / ratio_));
}

int RatioGridLayout::heightForWidth(int width) const {
    const int visible = int(
        std::count_if(items_.cbegin(), items_.cend(), [](QLayoutItem* item) { return !item->isEmpty(); }));
    if (visible == 0) return 0;
    // Rounds up: five visible items in four columns need (5 + 3) / 4 = 2 rows.
    const int rows = (visible + columns_ - 1) / columns_;
    return rows * cellHeight(width) + (rows - 1) * gap_;
}

QSize RatioGridLayout::sizeHint() const {
    const int width = 320 * columns_;
    return {width, heightForWidth(width)};
}

QSize RatioGridLayout::minimumSize() const {
    return {columns_ * 40, 0};
}

void RatioGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int width = cellWidth(rect.width()), height = cellHeight(rect.width());
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int place = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const int row = place / columns_, column = place % columns_;
        const QRect cell(rect.left() + column * (width + gap_), rect.top() + row * (height + gap_), width,
                         height);
        // Cells are computed left to right, then mirrored within the rect for right-to-left
        // languages.
        item->setGeometry(QStyle::visualRect(direction, rect, cell));
        ++place;
    }
}
