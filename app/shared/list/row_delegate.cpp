/*
 * Runs the rows of an item view: painting, flashes, tooltips, and activation by mouse or keyboard.
 * install() ties the delegate to one view and filters the events of both the view and its
 * viewport. Each paint gathers a TileState from the style option, the pressed row and the model's
 * time stamps, then hands it to paintRow. A row painted while flashing is listed, and a timer
 * repaints the listed rows until their flash is over. Clicks, Enter and menu requests end in
 * onActivated and onContextMenu, which get row numbers.
 */
#include "shared/list/row_delegate.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include "shared/list/entity_list_model.h"
#include "shared/text/plain_tool_tip.h"

namespace {

// About sixty repaints a second while a flash runs.
constexpr int kFlashTickMs = 16;

// The newest of the row's entrance and last change, if it is recent enough to flash.
std::pair<TileState::Flash, qreal> flashOf(const QModelIndex& index, qint64 now) {
    // A row without a stamp reads as 0, which counts as never added or changed, so it does not
    // flash.
    const qint64 added = index.data(EntityListModelBase::AddedAtRole).toLongLong();
    const qint64 changed = index.data(EntityListModelBase::ChangedAtRole).toLongLong();
    const qint64 since = std::max(added, changed);
    if (since <= 0 || now - since >= RowDelegate::kFlashMs) return {TileState::Flash::none, 1};
    const auto flash = changed > added ? TileState::Flash::changed : TileState::Flash::added;
    // Equal stamps count as added. The clamp holds progress at 0 should the clock stand before the
    // stamp.
    return {flash, std::clamp(qreal(now - since) / RowDelegate::kFlashMs, 0.0, 1.0)};
}

}  // namespace

RowDelegate::RowDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {
    flashTimer_.setInterval(kFlashTickMs);
    // The timer is only connected here; paint() starts it when a flashing row comes up.
    connect(&flashTimer_, &QTimer::timeout, this, &RowDelegate::repaintFlashes);
}

void RowDelegate::install(QAbstractItemView* view) {
    // On a move to another view, the filters come off the earlier one, so its events no longer
    // pass through here.
    if (this->view()) {
        this->view()->removeEventFilter(this);
        this->view()->viewport()->removeEventFilter(this);
    }
    viewObject_ = view;
    view->setItemDelegate(this);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One step scrolls a third of a row, in whole pixels: 46 for rows of 140.
    view->verticalScrollBar()->setSingleStep(rowHeight_ / 3);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pointer moves without a button held, and hover events, must reach the viewport for the row
    // under the pointer to be known and repainted.
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    // Follows the page, in Arabic right to left.
    view->unsetLayoutDirection();
    // Holds because sizeHint gives each row the same height; the list can then skip measuring rows
    // one by one. A delegate with rows of varying height must not keep this.
    if (auto* list = qobject_cast<QListView*>(view)) list->setUniformItemSizes(true);
    // Keys arrive at the view but mouse events at its viewport, so both are watched.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

TileState RowDelegate::stateOf(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TileState state;
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    state.selected = option.state.testFlag(QStyle::State_Selected);
    // A focus frame only once the keyboard moved the focus, as the style draws it.
    state.focused = option.state.testFlag(QStyle::State_HasFocus) &&
                    option.state.testFlag(QStyle::State_KeyboardFocusChange);
    state.pressed = pressed_.isValid() && pressed_ == index;
    std::tie(state.flash, state.progress) = flashOf(index, EntityListModelBase::clockMs());
    state.direction = option.direction;
    state.palette = option.palette;
    state.font = option.font;
    return state;
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const TileState state = stateOf(option, index);
    // Rows join the list by being painted, so a flash out of sight costs no frames. The contains
    // test keeps a row from being listed again on each frame.
    if (state.flash != TileState::Flash::none && !flashing_.contains(index)) {
        flashing_.append(index);
        if (!flashTimer_.isActive()) flashTimer_.start();
    }
    // paintRow may set a clip, opacity or translation, as RequestRowDelegate does for entering
    // rows; restoring keeps them from reaching the next row.
    painter->save();
    paintRow(painter, option, index, state);
    painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight_};
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::ToolTipRole).toString();
    // No text also means taking down a hint still showing from another row.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // Tooltips take rich text: what a user typed is escaped, so it shows as typed.
    QToolTip::showText(event->globalPos(), PlainToolTip::of(text), view->viewport(), option.rect);
    return true;
}

// The type is checked on each call, so this is null before install() and once the view is gone;
// callers test it.
QAbstractItemView* RowDelegate::view() const {
    return qobject_cast<QAbstractItemView*>(viewObject_.data());
}

bool RowDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (view() && watched == view()->viewport()) return viewportEvent(event);
    if (view() && watched == viewObject_.data()) return viewEvent(event);
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool RowDelegate::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) setPressed(view()->indexAt(mouse->position().toPoint()));
            // The press goes on to the view, which still sets its current row and selection.
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            const QModelIndex released = view()->indexAt(mouse->position().toPoint());
            // Only a press and release on the same valid row activates: pressing row 3 and letting
            // go over row 4 does nothing. This is worked out before setPressed clears the pressed
            // row.
            const bool same = released.isValid() && released == pressed_;
            setPressed({});
            if (same && onActivated) onActivated(released.row());
            return false;
        }
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            // A menu asked for by key belongs to the current row, wherever the pointer is.
            if (menu->reason() == QContextMenuEvent::Keyboard) return viewEvent(event);
            const QModelIndex index = view()->indexAt(menu->pos());
            if (!index.isValid() || !onContextMenu) return false;
            onContextMenu(index.row(), menu->globalPos());
            return true;
        }
        default:
            return false;
    }
}

// The keyboard's part: Enter and the menu key act on the current row.
bool RowDelegate::viewEvent(QEvent* event) {
    const QModelIndex current = view()->currentIndex();
    if (!current.isValid()) return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a handler, or for other keys, the event stays with the view, so arrow keys and
        // typing work as usual.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !onActivated) return false;
        onActivated(current.row());
        return true;
    }
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard && onContextMenu) {
        // With no pointer position to use, the menu opens at the row's centre. visualRect is in
        // viewport coordinates, so the viewport maps it to the screen.
        const QRect rect = view()->visualRect(current);
        onContextMenu(current.row(), view()->viewport()->mapToGlobal(rect.center()));
        return true;
    }
    return false;
}

// Both the row let go and the row newly pressed are repainted, since the tint leaves one and comes
// to the other. Needs a view, which eventFilter has checked before the calls from viewportEvent.
void RowDelegate::setPressed(const QModelIndex& index) {
    if (pressed_ == index) return;
    if (pressed_.isValid()) view()->viewport()->update(view()->visualRect(pressed_));
    pressed_ = index;
    if (pressed_.isValid()) view()->viewport()->update(view()->visualRect(pressed_));
}

// Each tick repaints only the flashing rows; a row's last repaint shows it at rest.
void RowDelegate::repaintFlashes() {
    const qint64 now = EntityListModelBase::clockMs();
    // Walks backwards so that removing an entry does not shift those still to be visited.
    for (qsizetype i = flashing_.size() - 1; i >= 0; --i) {
        const QPersistentModelIndex& index = flashing_.at(i);
        if (index.isValid() && view()) view()->viewport()->update(view()->visualRect(index));
        // Rows gone from the model are dropped too. Once the list is empty the timer stops, until
        // paint() meets another flash.
        if (!index.isValid() || !view() || flashOf(index, now).first == TileState::Flash::none)
            flashing_.removeAt(i);
    }
    if (flashing_.isEmpty()) flashTimer_.stop();
}
