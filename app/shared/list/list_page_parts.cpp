/*
 * Builds ready-configured widgets for entity list pages: the list view, the error message and the
 * box around the add button. Each function makes a new widget owned by the parent it is given and
 * keeps no reference to it; the object names let callers find or style the view and the message.
 */
#include "shared/list/list_page_parts.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "services/theme_colors.h"
#include "shared/home/scan_button.h"
#include "shared/list/foot_room_list_view.h"
#include "shared/list/list_message.h"

namespace {

constexpr int kListFabMargin = 16;

}  // namespace

namespace ListPageParts {

FootRoomListView* listView(QWidget* parent, const QString& objectName) {
    auto* view = new FootRoomListView(parent);
    view->setObjectName(objectName);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

ListMessage* errorMessage(QWidget* parent, const QString& objectName) {
    auto* message = new ListMessage(ListMessage::Form::full, parent);
    message->setObjectName(objectName);
    message->setEmoji(QStringLiteral("🚧"));
    message->setColor(MaterialColors::redAccent);
    message->setTextKey(QStringLiteral("There is an error"));
    return message;
}

QWidget* fabBox(QWidget* parent, QPushButton* fab) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    // The bottom margin grows by half the scan button's docked size: a size of 60 would give 16 +
    // 30 = 46.
    layout->setContentsMargins(kListFabMargin, kListFabMargin, kListFabMargin,
                               kListFabMargin + ScanButton::kDockedSize / 2);
    // The layout makes the button a child of the box, so it is deleted with the box.
    layout->addWidget(fab);
    return box;
}

}  // namespace ListPageParts
