#include "shared/list/foot_room_list_view.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

void FootRoomListView::setFootRoom(int room) {
    room = std::max(0, room);
    if (room == footRoom_) return;
    footRoom_ = room;
    updateGeometries();
}

void FootRoomListView::setFootWidget(QWidget* widget) {
    if (foot_) foot_->removeEventFilter(this);
    foot_ = widget;
    if (!widget) return;
    widget->setParent(viewport());
    widget->installEventFilter(this);
    updateGeometries();
}

int FootRoomListView::footWidgetHeight() const {
    if (!foot_ || foot_->isHidden()) return 0;
    return foot_->hasHeightForWidth() ? foot_->heightForWidth(viewport()->width())
                                      : foot_->sizeHint().height();
}

void FootRoomListView::updateGeometries() {
    QListView::updateGeometries();
    const int below = footWidgetHeight() + footRoom_;
    if (below > 0 && verticalScrollMode() == ScrollPerPixel) {
        // Rows shorter than the view scroll too once what comes under them would not fit.
        const int beyond = contentsSize().height() + below - viewport()->height();
        verticalScrollBar()->setRange(0, std::max(0, beyond));
    }
    placeFootWidget();
}

void FootRoomListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    placeFootWidget();
}

bool FootRoomListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == foot_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
                             event->type() == QEvent::LayoutRequest))
        updateGeometries();
    return QListView::eventFilter(watched, event);
}

void FootRoomListView::placeFootWidget() {
    if (!foot_ || foot_->isHidden()) return;
    const int top = contentsSize().height() - verticalOffset();
    foot_->setGeometry(0, top, viewport()->width(), footWidgetHeight());
}
