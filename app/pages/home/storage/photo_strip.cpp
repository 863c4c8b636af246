/*
 * Lays the photo tiles in a row and turns mouse events on them into tapped() and moved(). The
 * strip filters the events of its own tiles: a press is remembered, a long enough move lifts the
 * tile, and the release drops it. It does not reorder anything itself; after a drop the tiles go
 * back to their slots, and a new order shows when the owner calls setLinks().
 */
#include "pages/home/storage/photo_strip.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "pages/home/storage/photo_tile.h"

PhotoStrip::PhotoStrip(QWidget* parent) : QScrollArea(parent), row_(new QWidget) {
    setObjectName(QStringLiteral("photoStrip"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    // The scroll bar runs under the photos, not over them.
    setFixedHeight(PhotoTile::kSide + horizontalScrollBar()->sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tiles lie on the page itself.
    viewport()->setAutoFillBackground(false);
    setWidget(row_);
    placeTiles();
}

// Tiles are removed and added at the end, so those that stay keep their positions. Should the
// pressed tile be deleted here, pressed_ empties by itself, being a QPointer.
void PhotoStrip::setLinks(const QStringList& links) {
    while (tiles_.size() > links.size()) delete tiles_.takeLast();
    while (tiles_.size() < links.size()) {
        auto* tile = new PhotoTile(row_);
        tile->installEventFilter(this);
        connect(tile, &PhotoTile::clicked, this, [this, tile] { emit tapped(tiles_.indexOf(tile)); });
        tile->show();
        tiles_ << tile;
    }
    for (int position = 0; position < links.size(); ++position)
        tiles_.at(position)->setLink(links.at(position));
    // New tiles start out enabled, so the current state is applied to them as well.
    setEditable(editable_);
    placeTiles();
}

void PhotoStrip::setEditable(bool editable) {
    editable_ = editable;
    // A disabled tile gives no clicks and eventFilter() passes over it, which stops taps and drags
    // alike.
    for (PhotoTile* tile : std::as_const(tiles_)) tile->setEnabled(editable);
}

QPoint PhotoStrip::slotPoint(int position) const {
    const int x = position * kSlot;
    // Three tiles make a row of 380, so right to left slot 0 stands at 380 - 0 - 120 = 260.
    return {layoutDirection() == Qt::RightToLeft ? row_->width() - x - PhotoTile::kSide : x, 0};
}

int PhotoStrip::slotBefore(int x) const {
    const int along = layoutDirection() == Qt::RightToLeft ? row_->width() - x : x;
    int before = 0;
    // Counts the tile middles passed. With three tiles they lie at 60, 190 and 320: a drop at 200
    // gives 2, one at 350 gives 3, behind the last.
    for (int position = 0; position < tiles_.size(); ++position)
        if (position * kSlot + PhotoTile::kSide / 2 < along) before = position + 1;
    return before;
}

void PhotoStrip::placeTiles() {
    const int width = tiles_.isEmpty() ? 0 : (tiles_.size() - 1) * kSlot + PhotoTile::kSide;
    row_->resize(width, PhotoTile::kSide);
    for (int position = 0; position < tiles_.size(); ++position)
        tiles_.at(position)->move(slotPoint(position));
}

bool PhotoStrip::eventFilter(QObject* watched, QEvent* event) {
    auto* tile = qobject_cast<PhotoTile*>(watched);
    if (!tile || !tiles_.contains(tile) || !tile->isEnabled())
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pressed_ = tile;
                pressPoint_ = static_cast<QMouseEvent*>(event)->position().toPoint();
                dragging_ = false;
            }
            break;
        case QEvent::MouseMove: {
            if (tile != pressed_) break;
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Until the pointer has gone the system's drag distance the press can still become a
            // tap.
            if (!dragging_ && (at - pressPoint_).manhattanLength() < QApplication::startDragDistance()) break;
            if (!dragging_) {
                dragging_ = true;
                tile->setDown(false);
                tile->raise();
                tile->setLifted(true);
            }
            // The lifted tile follows the pointer along the row; where it goes
            // counts from the pointer, which may pass the row's ends.
            dropX_ = tile->x() + at.x() - pressPoint_.x() + PhotoTile::kSide / 2;
            // Positions are relative to the tile, which moves along, so the difference is the step
            // still to go and not the whole way since the press.
            tile->move(std::clamp(tile->x() + at.x() - pressPoint_.x(), 0, row_->width() - PhotoTile::kSide),
                       0);
            // The button must not see this move, or it would set itself down again.
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (tile == pressed_ && dragging_) {
                drop(tile);
                return true;
            }
            pressed_.clear();
            break;
        default:
            break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void PhotoStrip::drop(PhotoTile* tile) {
    const int from = tiles_.indexOf(tile);
    const int to = slotBefore(dropX_);
    // The drag state is reset before moved() goes out, as a listener may call setLinks() at once.
    pressed_.clear();
    dragging_ = false;
    tile->setDown(false);
    tile->setLifted(false);
    placeTiles();
    // Tile 1 let go before slot 1 or before slot 2 stays where it is, so neither is reported.
    if (to != from && to != from + 1) emit moved(from, to);
}

void PhotoStrip::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) placeTiles();
}
