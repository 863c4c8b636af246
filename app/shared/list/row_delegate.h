#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

#include "shared/list/tile_state.h"

class QAbstractItemView;

// The base of the delegate of each kind of row in an entity list: rows of one
// height painted by paintRow(), hover and press shown, a left click (or Enter
// on the current row) calls onActivated, a right click or the menu key calls
// onContextMenu, the tooltip is the row's ToolTipRole as plain text, and a row
// that came in or changed (EntityListModelBase's time roles) flashes briefly.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kFlashMs = 300;

    explicit RowDelegate(int rowHeight, QObject* parent = nullptr);

    std::function<void(int row)> onActivated;
    std::function<void(int row, const QPoint& globalPos)> onContextMenu;

    // Makes this the view's delegate and sets the view up for long lists:
    // per-pixel scrolling, rows of one size, hover tracking, no editing, and
    // the direction of the page it is in.
    void install(QAbstractItemView* view);

    int rowHeight() const { return rowHeight_; }
    // The state a row is painted in.
    TileState stateOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // True while some row's flash runs.
    bool animating() const { return flashTimer_.isActive(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // Paints the row within option.rect; the painter is saved and restored around it.
    virtual void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                          const TileState& state) const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The view while it is one: a view being destroyed still sends events
    // from its parts once only its QWidget part is left.
    QAbstractItemView* view() const;

private:
    bool viewportEvent(QEvent* event);
    bool viewEvent(QEvent* event);
    void setPressed(const QModelIndex& index);
    void repaintFlashes();

    int rowHeight_;
    QPointer<QObject> viewObject_;
    QPersistentModelIndex pressed_;
    // Rows whose flash runs, repainted on each tick until it ends.
    mutable QList<QPersistentModelIndex> flashing_;
    mutable QTimer flashTimer_;
};
