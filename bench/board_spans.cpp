/*
 * Drives the two timed spans of the request board through a BoardSide, a set of closures that
 * hides whether the app's page or the plain baseline is behind it. A side must be opened before
 * its other closures are called, except the baseline's fixed page size, and closed before it is
 * opened again. The spans wait by running the event loop until rows and a paint agree, then check
 * what is listed. Work that is not part of a span, such as settling, closing and moving a request
 * back, runs with the timer paused.
 */
#include "bench/board_spans.h"

#include <QUrl>
#include <memory>

#include "bench/board_requests.h"
#include "bench/list_waits.h"
#include "bench/plain_request_board.h"
#include "pages/orders/orders_page.h"
#include "pages/orders/status_orders.h"

namespace {

// Any paint of a viewport counts.
const QRect kWholeViewport(0, 0, 100000, 100000);
constexpr RequestStatus kDone = RequestStatus::done;
constexpr RequestStatus kPreparing = RequestStatus::preparing;
// Every move gives the request a new accept date, over every run of every side.
int boardMoves = 0;

// Dereferences the page and its tab unchecked, so it may be called only between open and close.
StatusOrdersState& tabOf(const std::unique_ptr<OrdersPage>& page, RequestStatus status) {
    return *page->statusOrders(status);
}

// A linear scan of the loaded rows: a request beyond the loaded pages counts as not shown.
bool boardShowsId(const EntityListModel<ProductRequest>& model, const QString& id) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.idAt(row) == id) return true;
    return false;
}

}  // namespace

BoardSide boardPageSide(QSize window) {
    // std::function needs copyable closures, which a unique_ptr capture would prevent. The shared
    // outer pointer gives every closure the same slot, empty until open fills it.
    auto page = std::make_shared<std::unique_ptr<OrdersPage>>();
    return {.open =
                [page, window] {
                    RouterState state;
                    state.uri = QUrl(QStringLiteral("/orders?status=done"));
                    state.pageKey = QStringLiteral("orders");
                    *page = std::make_unique<OrdersPage>(state, nullptr, state.pageKey);
                    (*page)->resize(window);
                    (*page)->show();
                },
            .showStatus = [page](RequestStatus status) { (*page)->moveToStatus(status); },
            .pageSize = [page] { return tabOf(*page, kDone).chunkSize(); },
            .view = [page](RequestStatus status) { return tabOf(*page, status).listView(); },
            .rows = [page](RequestStatus status) { return tabOf(*page, status).model().rowCount(); },
            .idAt = [page](RequestStatus status, int row) { return tabOf(*page, status).model().idAt(row); },
            .shows = [page](RequestStatus status,
                            const QString& id) { return boardShowsId(tabOf(*page, status).model(), id); },
            .close =
                [page] {
                    (*page)->unmount();
                    // Empties the slot but keeps it, so the next iteration can open a new page
                    // through the same closures.
                    page->reset();
                }};
}

BoardSide plainBoardSide(QSize window, int pageSize) {
    auto board = std::make_shared<std::unique_ptr<PlainRequestBoard>>();
    return {.open =
                [board, window, pageSize] {
                    *board = std::make_unique<PlainRequestBoard>(QList<RequestStatus>{kDone, kPreparing},
                                                                 pageSize);
                    (*board)->window.resize(window);
                    (*board)->showStatus(kDone);
                    (*board)->window.show();
                },
            .showStatus = [board](RequestStatus status) { (*board)->showStatus(status); },
            .pageSize = [pageSize] { return pageSize; },
            .view = [board](RequestStatus status) { return &(*board)->view(status); },
            .rows = [board](RequestStatus status) { return (*board)->rows(status); },
            .idAt = [board](RequestStatus status, int row) { return (*board)->idAt(status, row); },
            .shows = [board](RequestStatus status, const QString& id) { return (*board)->shows(status, id); },
            .close = [board] { board->reset(); }};
}

namespace {

// Until the done tab is painted with its first page.
bool donePainted(const BoardSide& side, int pageSize) {
    // A paint made while the list is still empty or short does not count, because the row test
    // runs at the moment of each paint.
    PaintWatch watch(side.view(kDone)->viewport(), [&] { return side.rows(kDone) >= pageSize; });
    watch.rect = kWholeViewport;
    return runUntil([&] { return watch.paints > 0; }, 30000);
}

// Both tabs shown once, so both lists are live; then the done tab again,
// showing the request.
bool listBothTabs(const BoardSide& side, int pageSize, const QString& id) {
    // The order matters: the preparing list must be started by showing it once, or the moved
    // request would have no live list to appear in. With kPreparing at 5, its tab counts as ready
    // from the fifth row on.
    if (!donePainted(side, pageSize)) return false;
    side.showStatus(kPreparing);
    if (!runUntil([&] { return side.rows(kPreparing) >= board_requests::kPreparing; }, 30000)) return false;
    side.showStatus(kDone);
    // The request must be among the loaded done rows at the start; otherwise its absence after the
    // move would prove nothing.
    return runUntil([&] { return side.view(kDone)->isVisible(); }, 30000) && side.shows(kDone, id);
}

}  // namespace

void boardOpen(benchmark::State& state, const BoardSide& side, int pageSize, const QString& newestDone,
               double& heapGrowth) {
    qint64 growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Lets events left by the previous close run first, so that neither their time nor their
        // memory falls into this iteration.
        settle();
        const qint64 before = heapInUse();
        state.ResumeTiming();
        side.open();
        const bool shown = donePainted(side, pageSize);
        state.PauseTiming();
        growth = heapInUse() - before;
        // Read before close, while the lists still exist. The tests stop at the first failure, so
        // row 0 is asked for only once the list was painted with a full page. The watch accepts
        // more rows than a page, but this check wants exactly one page.
        const bool right = shown && side.pageSize() == pageSize && side.rows(kDone) == pageSize &&
                           side.idAt(kDone, 0) == newestDone;
        side.close();
        state.ResumeTiming();
        // Tested after the side is closed and the timer resumed, so the early return leaves no
        // board open.
        if (!right) {
            state.SkipWithError("the board did not show the first page it should");
            return;
        }
    }
    state.counters["heap_kB"] = double(growth) / 1024;
    heapGrowth = double(growth);
}

void boardStatusChange(benchmark::State& state, const BoardSide& side, int pageSize, ProductRequest request,
                       const std::function<void(const engine::db::Batch&)>& commit) {
    // Opening and listing happen before the benchmark loop and are not timed.
    side.open();
    const bool ready = listBothTabs(side, pageSize, request.id);
    if (!ready) {
        side.close();
        state.SkipWithError("the board did not list both tabs");
        return;
    }
    settle();
    const QString id = request.id;
    // Counts only paints made once the done list has dropped the request, so a repaint of the old
    // rows does not end the span. The watch outlives the close at the end, which its guarded
    // viewport pointer allows.
    PaintWatch watch(side.view(kDone)->viewport(), [&] { return !side.shows(kDone, id); });
    watch.rect = kWholeViewport;
    for (auto _ : state) {
        // Paints counted while the request was moved back or settling must not satisfy this
        // iteration's wait.
        watch.paints = 0;
        // The counter rises before use, so the first move is accepted at second 1 past the year,
        // the next at second 2. Each write therefore differs from the one before, even across
        // benchmark runs.
        commit({board_requests::storing(board_requests::movedToPreparing(request, ++boardMoves))});
        // Both halves are needed: the two lists may update in either order, and the span ends with
        // the later one.
        if (!runUntil([&] { return watch.paints > 0 && side.shows(kPreparing, id); }, 10000)) {
            state.SkipWithError("the moved request did not change tabs");
            break;
        }
        state.PauseTiming();
        // Writes the untouched original, which restores its done date and accept date as well as
        // its status, so each iteration starts from the same row order.
        commit({board_requests::storing(request)});
        const bool back =
            runUntil([&] { return side.shows(kDone, id) && !side.shows(kPreparing, id); }, 10000);
        settle();
        state.ResumeTiming();
        // A request that did not return would make the next iteration start from the wrong tab, so
        // the run stops here. The break still reaches the close below.
        if (!back) {
            state.SkipWithError("the request did not come back to the done tab");
            break;
        }
    }
    side.close();
}
