#include "tests/screens/orders_board_screen.h"

#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "pages/orders/orders_page.h"
#include "pages/orders/status_orders.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"

namespace {

// The add button centred in the other half, as the router puts it there
// while no request is open.
QWidget* boardAddPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(OrdersPage::floatingButton(), 0, Qt::AlignCenter);
    return pane;
}

QWidget* boardAt(const QString& status) {
    ScreenFixture::awaitStore();
    RouterState state;
    state.pageKey = QStringLiteral("orders");
    QUrl uri(QStringLiteral("/orders"));
    if (!status.isEmpty()) uri.setQuery(QStringLiteral("status=") + status);
    state.uri = uri;
    return inHomeShell(new OrdersPage(state, boardAddPane(), state.pageKey));
}

OrdersPageState* boardIn(QWidget* screen) {
    return screen->findChild<OrdersPageState*>();
}

// The current tab has its first page and shows all of it.
bool boardListed(QWidget* screen) {
    OrdersPageState* board = boardIn(screen);
    StatusOrdersState* list = board ? board->statusOrderSatate() : nullptr;
    if (!list || !list->isVisible() || list->arrivedChunks() == 0 || list->loading ||
        list->model().rowCount() != list->count() || list->count() == 0)
        return false;
    // Every card has come in.
    const RequestRowDelegate& rows = list->delegate();
    for (int row = 0; row < list->model().rowCount(); ++row)
        if (rows.entryAt(list->model().idAt(row), rows.clockMs()) < 1) return false;
    return true;
}

// The done tab with two cards chosen, in the order chosen.
bool doneChosen(QWidget* screen) {
    if (!boardListed(screen)) return false;
    StatusOrdersState* list = boardIn(screen)->statusOrderSatate();
    if (list->selected().isEmpty())
        for (int row = 0; row < list->model().rowCount() && row < 2; ++row)
            list->toggleSelected(list->model().itemAt(row));
    return list->selected().size() == std::min(2, list->model().rowCount());
}

bool filterCardOpen(QWidget* screen) {
    if (!boardListed(screen)) return false;
    OrdersPageState* board = boardIn(screen);
    FiltterButtonState* button = board->filterButton();
    if (!button->cardEntry()) {
        // The open card covers the bar and the list on purpose.
        board->findChild<QWidget*>(QStringLiteral("appBar"))->setProperty(LayoutAudit::kExemptProperty, true);
        if (StatusOrdersState* list = board->statusOrderSatate())
            list->setProperty(LayoutAudit::kExemptProperty, true);
        button->showOverlay();
    }
    FilterSearchClientWidgetState* picker = button->clientPicker();
    return button->cardEntry() && picker && !picker->loading;
}

// The board narrowed to one client, as the client's History leaves it.
QWidget* boardOfClient(ScreenFixture& fixture) {
    QWidget* screen = boardAt(QStringLiteral("done"));
    if (OrdersPageState* board = boardIn(screen); board && !fixture.clients().isEmpty())
        board->filterSubject.add(OrdersFilter{.client = fixture.clients().first()});
    return screen;
}

}  // namespace

ScreenEntry ordersBoardScreen() {
    ScreenEntry entry{QStringLiteral("orders-board"), [](ScreenFixture&) { return boardAt(QString()); },
                      boardListed, std::chrono::seconds(15)};
    entry.states = {
        {QStringLiteral("done-chosen"), [](ScreenFixture&) { return boardAt(QStringLiteral("done")); },
         doneChosen},
        {QStringLiteral("filter"), [](ScreenFixture&) { return boardAt(QStringLiteral("delivering")); },
         filterCardOpen},
        {QStringLiteral("client-filter"), boardOfClient, boardListed},
    };
    return entry;
}
