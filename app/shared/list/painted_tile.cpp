/*
 * Shows a single TilePainter tile as a widget of its own, outside any list view. Input handlers
 * only record state and ask for a repaint; paintEvent() then gathers that state into a fresh
 * TileState and hands it to the painter. Left clicks and the Enter, Return and Space keys end in
 * onActivated, context menu requests in onContextMenu, and either callback may be unset.
 */
#include "shared/list/painted_tile.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

#include "shared/text/plain_tool_tip.h"

PaintedTile::PaintedTile(std::shared_ptr<const TilePainter> painter, QWidget* parent)
    : QWidget(parent), painter_(std::move(painter)) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PaintedTile::setPainter(std::shared_ptr<const TilePainter> painter) {
    painter_ = std::move(painter);
    // Another painter may have another height, so layouts have to ask for the size again.
    updateGeometry();
    update();
}

void PaintedTile::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

TileState PaintedTile::state() const {
    // The palette's colour group as a view gives it to its rows.
    QStyleOption option;
    // initFrom() selects the active, inactive or disabled colour group, so a painter that asks the
    // palette for a colour without naming a group gets the right one.
    option.initFrom(this);
    TileState state;
    state.hovered = underMouse();
    state.pressed = pressed_;
    state.selected = selected_;
    // A focus frame only once the keyboard moved the focus, as the style draws it.
    state.focused = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    state.direction = layoutDirection();
    state.palette = option.palette;
    state.font = font();
    return state;
}

QSize PaintedTile::sizeHint() const {
    // Without a layout QWidget's own hint is -1 wide, so the tile asks for 320 and the painter's
    // height at that width.
    const int width = std::max(QWidget::sizeHint().width(), 320);
    return {width, heightForWidth(width)};
}

int PaintedTile::heightForWidth(int width) const {
    return painter_ ? painter_->height(width) : 0;
}

bool PaintedTile::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip: {
            if (toolTipText_.isEmpty()) {
                QToolTip::hideText();
                event->ignore();
                // Returning true ends the handling here, while the ignored event tells Qt that no
                // tooltip was shown.
                return true;
            }
            // Tooltips take rich text: what a user typed is escaped, so it shows as typed.
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), PlainToolTip::of(toolTipText_), this, rect());
            return true;
        }
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            update();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void PaintedTile::paintEvent(QPaintEvent*) {
    if (!painter_) return;
    QPainter painter(this);
    painter_->paint(painter, rect(), state());
}

void PaintedTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The base handler is not called, as it would ignore the press and pass it on to the parent;
    // accepted, it brings the matching release to this tile.
    pressed_ = true;
    update();
}

void PaintedTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    // Cleared before onActivated runs, so a callback that opens a dialog does not leave the tile
    // looking pressed. Releasing outside the tile cancels the click.
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && onActivated) onActivated();
}

void PaintedTile::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && onActivated) {
        onActivated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaintedTile::contextMenuEvent(QContextMenuEvent* event) {
    if (!onContextMenu) return event->ignore();
    // A menu asked for by keyboard has no meaningful mouse position, so it opens at the tile's
    // centre.
    const QPoint global =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    onContextMenu(global);
}
