#pragma once

#include <QPainter>
#include <QRect>
#include <memory>
#include <utility>

#include "shared/list/tile_state.h"

// Paints one item of a kind: a client row, a request card. The same painter
// draws the item in a list (PainterRowDelegate) and alone (PaintedTile), so
// both look alike to the pixel and there is one drawing to keep.
template <class T>
class ItemPainter {
public:
    virtual ~ItemPainter() = default;
    // Paints within rect only, mirrored when the state is right to left.
    virtual void paint(QPainter& painter, const QRect& rect, const T& item, const TileState& state) const = 0;
    virtual int height(int width) const = 0;
};

// A painter bound to what it paints: what a standalone tile draws.
class TilePainter {
public:
    virtual ~TilePainter() = default;
    virtual void paint(QPainter& painter, const QRect& rect, const TileState& state) const = 0;
    virtual int height(int width) const = 0;
};

template <class T>
class ItemTilePainter : public TilePainter {
public:
    ItemTilePainter(std::shared_ptr<const ItemPainter<T>> painter, T item)
        : painter_(std::move(painter)), item_(std::move(item)) {}

    void paint(QPainter& painter, const QRect& rect, const TileState& state) const override {
        painter_->paint(painter, rect, item_, state);
    }
    int height(int width) const override { return painter_->height(width); }
    const T& item() const { return item_; }

private:
    std::shared_ptr<const ItemPainter<T>> painter_;
    T item_;
};

// The tile of one item: `std::make_shared<...>` spelled once.
template <class T>
std::shared_ptr<const TilePainter> tilePainterOf(std::shared_ptr<const ItemPainter<T>> painter, T item) {
    return std::make_shared<ItemTilePainter<T>>(std::move(painter), std::move(item));
}
