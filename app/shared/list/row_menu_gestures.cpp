/*
 * Watches the viewport's mouse events and calls the menu callback for a left double click or a
 * left press held on a row. A press starts a one-shot timer; moving too far, releasing or
 * double-clicking stops it. If it runs out, the menu opens at the press point and the release that
 * follows is withheld from the view.
 */
#include "shared/list/row_menu_gestures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

RowMenuGestures::RowMenuGestures(QAbstractItemView* view,
                                 std::function<void(int row, const QPoint& globalPos)> onMenu)
    : QObject(view), view_(view), viewport_(view->viewport()), onMenu_(std::move(onMenu)) {
    hold_.setSingleShot(true);
    hold_.setInterval(kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, &RowMenuGestures::longPressed);
    view->viewport()->installEventFilter(this);
}

QAbstractItemView* RowMenuGestures::view() const {
    return qobject_cast<QAbstractItemView*>(view_.data());
}

bool RowMenuGestures::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* const list = view();
    if (!list || watched != viewport_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A new press clears a flag left by a hold whose release never came here, so that its
            // own release gets through.
            swallowRelease_ = false;
            if (mouse->button() != Qt::LeftButton) return false;
            pressedAt_ = mouse->position().toPoint();
            pressedRow_ = list->indexAt(pressedAt_).row();
            if (pressedRow_ >= 0) hold_.start();
            return false;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // With a start distance of 10, a move of (6, 5) counts as 11 and ends the hold.
            if (hold_.isActive() && (mouse->position().toPoint() - pressedAt_).manhattanLength() >
                                        QApplication::startDragDistance())
                hold_.stop();
            return false;
        }
        case QEvent::MouseButtonRelease:
            hold_.stop();
            return std::exchange(swallowRelease_, false);
        case QEvent::MouseButtonDblClick: {
            hold_.stop();
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = list->indexAt(mouse->position().toPoint()).row();
            if (mouse->button() != Qt::LeftButton || row < 0) return false;
            onMenu_(row, mouse->globalPosition().toPoint());
            return true;
        }
        default:
            return false;
    }
}

void RowMenuGestures::longPressed() {
    if (!view() || !viewport_) return;
    // Set before the callback, which may run an event loop in which the release already arrives.
    swallowRelease_ = true;
    onMenu_(pressedRow_, viewport_->mapToGlobal(pressedAt_));
}
