#include "shared/list/foot_room_list_view.h"

#include <QEvent>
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
    // The rows' own height, as the last layout left it: a size set here
    // (rows and what comes under them) is told apart from a fresh layout's.
    const QSize laidOut = contentsSize();
    if (laidOut != grown_) rowsHeight_ = laidOut.height();
    // What comes under the rows is part of the content, so the list sets
    // its scroll range once, the room included, and the scroll bar does
    // not come and go.
    grown_ = QSize(laidOut.width(), rowsHeight_ + footWidgetHeight() + footRoom_);
    if (grown_ != laidOut) resizeContents(grown_.width(), grown_.height());
    QListView::updateGeometries();
    placeFootWidget();
}

void FootRoomListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    placeFootWidget();
}

bool FootRoomListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == foot_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        updateGeometries();
    return QListView::eventFilter(watched, event);
}

void FootRoomListView::placeFootWidget() {
    if (!foot_ || foot_->isHidden()) return;
    foot_->setGeometry(0, rowsHeight_ - verticalOffset(), viewport()->width(), footWidgetHeight());
}
