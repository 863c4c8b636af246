#include "shared/list/row_menu_gestures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

RowMenuGestures::RowMenuGestures(QAbstractItemView* view,
                                 std::function<void(int row, const QPoint& globalPos)> onMenu)
    : QObject(view), view_(view), onMenu_(std::move(onMenu)) {
    hold_.setSingleShot(true);
    hold_.setInterval(kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, &RowMenuGestures::longPressed);
    view->viewport()->installEventFilter(this);
}

bool RowMenuGestures::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_->viewport()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            swallowRelease_ = false;
            if (mouse->button() != Qt::LeftButton) return false;
            pressedAt_ = mouse->position().toPoint();
            pressedRow_ = view_->indexAt(pressedAt_).row();
            if (pressedRow_ >= 0) hold_.start();
            return false;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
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
            const int row = view_->indexAt(mouse->position().toPoint()).row();
            if (mouse->button() != Qt::LeftButton || row < 0) return false;
            onMenu_(row, mouse->globalPosition().toPoint());
            return true;
        }
        default:
            return false;
    }
}

void RowMenuGestures::longPressed() {
    swallowRelease_ = true;
    onMenu_(pressedRow_, view_->viewport()->mapToGlobal(pressedAt_));
}
