#pragma once

#include <benchmark/benchmark.h>

#include <QListView>
#include <QSize>
#include <functional>

#include "engine/database/write.h"
#include "models/product_request.h"
#include "models/request_status.h"

// The request board's two spans, timed alike on the board and on its
// baseline: from making the board to its done tab painted with its first
// page, and from a done request moved to preparing in the back end until the
// done list, painted, no longer shows it and the preparing list shows it.
struct BoardSide {
    // Makes the board at its done tab and shows it.
    std::function<void()> open;
    // Shows the status's tab.
    std::function<void(RequestStatus)> showStatus;
    // The size of the first page the done tab asks for.
    std::function<int()> pageSize;
    std::function<QListView*(RequestStatus)> view;
    std::function<int(RequestStatus)> rows;
    std::function<QString(RequestStatus, int row)> idAt;
    std::function<bool(RequestStatus, const QString& id)> shows;
    std::function<void()> close;
};

// The app's board (an OrdersPage at "/orders?status=done") in a window of the size.
BoardSide boardPageSide(QSize window);
// The baseline: the same first pages of the same live queries, in bare list views.
BoardSide plainBoardSide(QSize window, int pageSize);

// Opens the board until its done tab shows the newest done request and is
// painted with the first page; the heap growth of the last open goes to heapGrowth.
void boardOpen(benchmark::State& state, const BoardSide& side, int pageSize, const QString& newestDone,
               double& heapGrowth);

// Moves the done request to preparing, each iteration, and back (untimed) after it.
void boardStatusChange(benchmark::State& state, const BoardSide& side, int pageSize, ProductRequest request,
                       const std::function<void(const engine::db::Batch&)>& commit);
