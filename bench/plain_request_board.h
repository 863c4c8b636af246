#pragma once

#include <QList>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <memory>
#include <vector>

#include "engine/async/subscription.h"
#include "models/request_status.h"

// The request board's baseline: for each status, the same first page of the
// same live query the board's tab asks for, each snapshot clearing a
// QStandardItemModel and filling it again with one text item per request,
// in a bare QListView. As on the board, one list shows at a time, and a
// status's query starts when its list is first shown.
class PlainRequestBoard {
public:
    PlainRequestBoard(QList<RequestStatus> statuses, int pageSize);

    QStackedWidget window;

    // Shows the status's list, starting its query the first time.
    void showStatus(RequestStatus status);
    QListView& view(RequestStatus status) { return tab(status).view; }
    int rows(RequestStatus status) { return tab(status).model.rowCount(); }
    QString idAt(RequestStatus status, int row);
    bool shows(RequestStatus status, const QString& id);

private:
    struct Tab {
        QListView view;
        QStandardItemModel model;
        engine::Subscription subscription;
        bool started = false;
    };
    Tab& tab(RequestStatus status);
    void listen(RequestStatus status, Tab& tab);

    QList<RequestStatus> statuses_;
    std::vector<std::unique_ptr<Tab>> tabs_;
    int pageSize_;
};
