/*
 * Shows one bare list per status in a stacked widget, each fed by its own live query. Showing a
 * status first brings its list to the front, then starts its query if it has none. Each snapshot
 * rebuilds that list's model from nothing, and the id kept in every item lets rows be matched to
 * requests.
 */
#include "bench/plain_request_board.h"

#include <QScrollBar>

#include "services/store_service.h"
#include "shared/list/request_card_painter.h"

namespace {

constexpr int kPlainIdRole = Qt::UserRole + 1;

}  // namespace

PlainRequestBoard::PlainRequestBoard(QList<RequestStatus> statuses, int pageSize)
    : statuses_(std::move(statuses)), pageSize_(pageSize) {
    for (qsizetype i = 0; i < statuses_.size(); ++i) {
        // Each tab sits behind a pointer so that its address holds while the vector grows: the
        // view refers to the model, and the listener to the tab.
        auto& made = tabs_.emplace_back(std::make_unique<Tab>());
        made->view.setFrameShape(QFrame::NoFrame);
        made->view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        made->view.setUniformItemSizes(true);
        made->view.setModel(&made->model);
        // The stack becomes the view's parent, but tabs_ is declared after window and so destroyed
        // first, which takes each view out before the stack could delete it.
        window.addWidget(&made->view);
    }
}

PlainRequestBoard::Tab& PlainRequestBoard::tab(RequestStatus status) {
    // A status not given to the constructor has index -1, which becomes a huge position and makes
    // at() throw.
    return *tabs_.at(std::size_t(statuses_.indexOf(status)));
}

void PlainRequestBoard::showStatus(RequestStatus status) {
    Tab& shown = tab(status);
    window.setCurrentWidget(&shown.view);
    // Marks the tab started as it tests it, so later calls never subscribe twice.
    if (!std::exchange(shown.started, true)) listen(status, shown);
}

void PlainRequestBoard::listen(RequestStatus status, Tab& tab) {
    tab.subscription =
        StoreService::requestsChank(std::nullopt, std::nullopt, pageSize_, std::nullopt, status, std::nullopt)
            .listen([&tab](const QList<ProductRequest>& requests) {
                // A reset puts the view back at the top: it keeps its place, as any list must.
                const int scrolled = tab.view.verticalScrollBar()->value();
                tab.model.clear();
                for (const ProductRequest& req : requests) {
                    auto* item = new QStandardItem(RequestCardPainter::displayText(req));
                    item->setData(req.id, kPlainIdRole);
                    item->setSizeHint(QSize(0, RequestCardPainter::kRowHeight));
                    tab.model.appendRow(item);
                }
                // Lays the rows out now, so the scroll bar has its new range; otherwise the old
                // position could be clamped to a stale one.
                tab.view.doItemsLayout();
                tab.view.verticalScrollBar()->setValue(scrolled);
            });
}

QString PlainRequestBoard::idAt(RequestStatus status, int row) {
    // The row must be below rows(status): item() returns null beyond it.
    return tab(status).model.item(row)->data(kPlainIdRole).toString();
}

bool PlainRequestBoard::shows(RequestStatus status, const QString& id) {
    const QStandardItemModel& model = tab(status).model;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.item(row)->data(kPlainIdRole).toString() == id) return true;
    return false;
}
