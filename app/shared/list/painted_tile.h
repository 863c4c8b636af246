#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "shared/list/tile_painter.h"

// A tile that stands alone, drawn by the same painter as its list row: hover
// and press shown, a left click (or Enter, Space) calls onActivated, a right
// click or the menu key calls onContextMenu, and the tooltip is plain text.
class PaintedTile : public QWidget {
    Q_OBJECT
public:
    explicit PaintedTile(std::shared_ptr<const TilePainter> painter, QWidget* parent = nullptr);

    std::function<void()> onActivated;
    std::function<void(const QPoint& globalPos)> onContextMenu;

    void setPainter(std::shared_ptr<const TilePainter> painter);
    // Shown as typed, whatever it holds.
    void setToolTipText(const QString& text) { toolTipText_ = text; }
    const QString& toolTipText() const { return toolTipText_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    // The state the tile is painted in now.
    TileState state() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::shared_ptr<const TilePainter> painter_;
    QString toolTipText_;
    bool selected_ = false;
    bool pressed_ = false;
};
