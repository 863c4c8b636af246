#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

class PhotoTile;

// The photos side by side, 130 apart, scrolling sideways. A tap on a photo
// asks to edit it; while editable a photo dragged along the strip asks to
// move: from its old slot to the slot it was let go before, counted in the
// list as it stood (as list views report a move).
class PhotoStrip : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSlot = 130;

    explicit PhotoStrip(QWidget* parent = nullptr);

    // Tiles are kept by position: a changed link loads in its own tile.
    void setLinks(const QStringList& links);
    void setEditable(bool editable);
    QList<PhotoTile*> tiles() const { return tiles_; }

signals:
    void tapped(int position);
    void moved(int oldPosition, int newPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the tile of that slot stands, mirrored right to left.
    QPoint slotPoint(int position) const;
    // The slot a tile let go at that spot of the row goes before.
    int slotBefore(int x) const;
    void placeTiles();
    void drop(PhotoTile* tile);

    QWidget* row_;
    QList<PhotoTile*> tiles_;
    bool editable_ = false;
    QPointer<PhotoTile> pressed_;
    QPoint pressPoint_;
    bool dragging_ = false;
    // The dragged tile's middle along the row, where the pointer holds it.
    int dropX_ = 0;
};
