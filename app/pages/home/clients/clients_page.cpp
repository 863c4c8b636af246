/*
 * Builds the list half of the clients page and keeps it in step with the chunks its base class
 * gathers. A new order, search text or dial country leads to refresh(), and getStream then reads
 * the present order, direction and search from the widgets. build2 passes the chunks to the model
 * and decides which messages, buttons and spare room show. The routed detail fills the other half
 * on the desktop. The open client's row is selected again after a route change, a build or a
 * change of rows, since any of these can move or lose it.
 */
#include "pages/home/clients/clients_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/detail_half.h"
#include "pages/home/clients/client_order_button.h"
#include "pages/home/clients/client_row_menu.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_source.h"
#include "pages/settings/settling_bar.h"
#include "routing/navigator.h"
#include "shared/drawer_button.h"
#include "shared/folding_fab.h"
#include "shared/home/scan_button.h"
#include "shared/list/list_message.h"
#include "shared/list/list_page_parts.h"
#include "shared/list/row_menu_gestures.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kClientsAppBarHeight = 56;
// The list's progress bar fades in and out this fast.
constexpr int kClientsProgressFadeMs = 200;

}  // namespace

ClientsPageState::ClientsPageState(QWidget* detail, QWidget* parent)
    : ClientsPageStateBase(parent),
      model_(this, ClientRowPainter::samePainting),
      delegate_(std::make_shared<ClientRowPainter>(), ClientRowPainter::kRowHeight, this) {
    setObjectName(QStringLiteral("ClientsPage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    model_.setDisplayText(&ClientRowPainter::displayText);
    model_.setToolTipText(&ClientRowPainter::toolTipText);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* listPage = makeListPage();
    // Ignored widths share the row by stretch alone: two equal halves.
    listPage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(listPage, 1);
    detailHalf_ = makeDetailHalf(this, detail);
    row->addWidget(detailHalf_, 1);
    // Hidden until build2 knows whether the screen is a desktop's.
    detailHalf_->hide();
}

ClientsPageState::~ClientsPageState() {
    // The detail belongs to the router: while its keeper lives, it goes back
    // there; once the whole router is going, it goes with the page.
    Navigator::rescueKept(this);
}

QWidget* ClientsPageState::makeListPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("clientsListPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    column->addSpacing(20);
    column->addWidget(makeSearchRow());
    progress_ = new SettlingBar(page);
    progress_->setFadeDuration(kClientsProgressFadeMs);
    column->addWidget(progress_);
    column->addSpacing(20);
    column->addWidget(makeListArea(), 1);
    return page;
}

QWidget* ClientsPageState::makeAppBar() {
    // Made without a parent: the layout of the list page adopts it when it is added.
    appBar_ = new QWidget;
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(kClientsAppBarHeight);
    drawer_ = new DrawerButton(this);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("clientsTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setText(MyString::tr("Clients"));
    // Both sides take equal room, so the title stands in the middle.
    auto* grid = new QGridLayout(appBar_);
    grid->setContentsMargins(12, 0, 12, 0);
    grid->addWidget(drawer_, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    grid->addWidget(title_, 0, 1, Qt::AlignCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    // The empty third column is never narrower than the drawer button opposite, so the title keeps
    // to the middle even when the bar has no room to spare.
    grid->setColumnMinimumWidth(2, DrawerButton::kSize);
    return appBar_;
}

QWidget* ClientsPageState::makeSearchRow() {
    auto* row = new QWidget;
    searchField_ = new ClientSearchField(ClientSearchField::Look::card, row);
    orderButton_ = new ClientOrderButton(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(5);
    layout->addWidget(searchField_, 1);
    layout->addWidget(orderButton_, 0, Qt::AlignVCenter);

    // The order goes through restartList because the search field has to learn it too; a new text
    // needs the refresh alone.
    connect(orderButton_, &ClientOrderButton::changed, this, &ClientsPageState::restartList);
    connect(searchField_, &ClientSearchField::settledTextChanged, this, [this] { refresh(); });
    // The dial country only matters to a text being searched. With an empty field the list would
    // restart to show the same clients.
    connect(searchField_, &ClientSearchField::dialCountryChanged, this, [this] {
        if (!searchField_->settledText().isEmpty()) refresh();
    });
    return row;
}

QWidget* ClientsPageState::makeListArea() {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("clientsListArea"));
    view_ = ListPageParts::listView(area, QStringLiteral("clientsList"));
    delegate_.install(view_);
    view_->setModel(&model_);
    // The handler cannot wait for the editor, so the task is detached and the client it closes
    // with is dropped here; a saved change arrives through the live stream.
    delegate_.onActivated = [this](int row) {
        engine::detach(ClientsPage::go2Client(MyBuildContext(this), model_.itemAt(row)));
    };
    delegate_.onContextMenu = [this](int row, const QPoint& globalPos) { showMenu(row, globalPos); };
    new RowMenuGestures(view_, [this](int row, const QPoint& globalPos) { showMenu(row, globalPos); });
    // A reset drops the view's selection, and inserted rows may bring the open client for the
    // first time, when it stands on a later page.
    connect(&model_, &QAbstractItemModel::modelReset, this, &ClientsPageState::selectOpenClient);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &ClientsPageState::selectOpenClient);

    endMessage_ = new ListMessage(ListMessage::Form::compact, area);
    endMessage_->setObjectName(QStringLiteral("clientsEndMessage"));
    endMessage_->setIcon(AppIcons::Name::groups);
    endMessage_->setColor(palette().color(QPalette::Disabled, QPalette::WindowText));
    endMessage_->setTextKey(QStringLiteral("The last client"));
    emptyMessage_ = new ListMessage(ListMessage::Form::full, area);
    emptyMessage_->setObjectName(QStringLiteral("clientsEmptyMessage"));
    emptyMessage_->setIcon(AppIcons::Name::personOff);
    emptyMessage_->setTextKey(QStringLiteral("Empty List"));
    errorMessage_ = ListPageParts::errorMessage(area, QStringLiteral("clientsErrorMessage"));

    // The cast holds because floatingButton() makes a FoldingFab and only returns it as a
    // QPushButton. Changing what it makes means changing this line.
    fab_ = static_cast<FoldingFab*>(ClientsPage::floatingButton());
    // Shown on narrower screens only.
    fabBox_ = ListPageParts::fabBox(area, fab_);

    // One cell: the end message under the rows' last, the other messages
    // and the add button over the rows.
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setSpacing(0);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(endMessage_, 1, 0);
    grid->addWidget(emptyMessage_, 0, 0, Qt::AlignCenter);
    grid->addWidget(errorMessage_, 0, 0, Qt::AlignCenter);
    // Spans all three rows, so the button floats at the area's foot, over the end message's row
    // and the spare row below it.
    grid->addWidget(fabBox_, 0, 0, 3, 1, Qt::AlignBottom | Qt::AlignTrailing);
    grid->setRowStretch(0, 1);
    // Kept because build2 sets the height of row 2, which has no widget of its own and only makes
    // room.
    listGrid_ = grid;
    return area;
}

// Empty before the first route is set and on the plain list route, which has no such parameter.
QString ClientsPageState::clientId() const {
    return routerState_ ? routerState_->pathParameters.value(QStringLiteral("clientId")) : QString();
}

QPushButton* ClientsPageState::addButton() const {
    return fab_;
}

// Only the selection follows the route here; the list itself neither restarts nor rebuilds.
void ClientsPageState::setRouterState(const RouterState& state) {
    routerState_ = state;
    selectOpenClient();
}

// The order, direction and search are read at the time of the call, so chunks of one list agree
// only because a change of any of them restarts the list.
engine::Stream<QList<Client>> ClientsPageState::getStream(int size, const std::optional<Client>& cursor,
                                                          const std::optional<Client>& before) {
    const ClientOrderBy order = ClientOrderBy::value();
    const QString typed = searchField_->settledText();
    // clientChunk expects the text as the field is stored, so a phone number is completed with its
    // dial code before it goes there. An empty text stays empty: formatting it would give a bare
    // "+" and code, which would count as a search.
    const QString search =
        typed.isEmpty() ? QString() : formatQuery(typed, order, searchField_->dialCountry());
    return clientChunk(order, orderButton_->descending(), search, size, cursor, before);
}

void ClientsPageState::restartList() {
    // The field takes the new order before the refresh, because getStream formats the field's text
    // by that order.
    searchField_->setOrder(ClientOrderBy::value(), orderButton_->descending());
    refresh();
}

void ClientsPageState::build2() {
    // The model comes first: the selection at the end looks through its rows.
    model_.follow(chunks, restarts());
    const bool onDesktop = desktop();
    const bool firstPageEmpty = chunks.empty() || chunks.front().isEmpty();
    searchField_->setOrder(ClientOrderBy::value(), orderButton_->descending());
    progress_->setWaiting(loading);
    endMessage_->setVisible(!loading && !isEmpty() && reachedEnd);
    emptyMessage_->setVisible(firstPageEmpty && !error);
    errorMessage_->setVisible(error);
    const bool floatingAdd = !onDesktop && MyBuildContext::safeRole() >= Role::employee;
    fabBox_->setVisible(floatingAdd);
    // The end message stands above the floating buttons (the add button, the
    // home shell's scan button), not under them; without it the rows keep
    // the desktop's scan button's room under their last.
    const bool endShown = endMessage_->isVisibleTo(this);
    const int buttonsRoom = onDesktop ? ScanButton::kFloatingRoom : fabBox_->sizeHint().height();
    // At most one of the two rooms is given. With the end message shown, row 2 lifts it by the
    // buttons' height and the rows get no foot room; without it row 2 shrinks to 0 and only the
    // desktop's rows get foot room.
    listGrid_->setRowMinimumHeight(2, endShown ? buttonsRoom : 0);
    view_->setFootRoom(onDesktop && !endShown ? buttonsRoom : 0);
    drawer_->setVisible(mobile());
    detailHalf_->setVisible(onDesktop);
    selectOpenClient();
}

// Selects the row of the client in the route. With no client open, or one whose page has not come
// yet, the selection is cleared, so a row left behind does not look open.
void ClientsPageState::selectOpenClient() {
    if (!view_) return;
    const QString open = clientId();
    for (int row = 0; row < model_.rowCount(); ++row)
        if (!open.isEmpty() && model_.idAt(row) == open) {
            view_->selectionModel()->select(model_.index(row), QItemSelectionModel::ClearAndSelect);
            return;
        }
    view_->selectionModel()->clearSelection();
}

bool ClientsPageState::onNotification(const ScrollNotification& notification) {
    // Maps scrolling to how far the add button's label shows: 0 pixels give 1, 50 give 0.75, 200
    // and more give 0. The clamp also holds a pull above the top at 1. The desktop leaves the
    // shared value as it is.
    if (!desktop()) ClientsPage::scrollPos().add(std::clamp(1 - notification.pixels / 200, 0.0, 1.0));
    _onNotification(notification);
    return true;
}

void ClientsPageState::showMenu(int row, const QPoint& globalPos) {
    // Gestures may report a place without a row, and itemAt needs an existing one.
    if (row < 0 || row >= model_.rowCount()) return;
    ClientRowMenu::popUp(model_.itemAt(row), globalPos, this);
}

void ClientsPageState::changeEvent(QEvent* event) {
    // The title's text is set outside build2, so it has to be translated again here.
    if (event->type() == QEvent::LanguageChange) title_->setText(MyString::tr("Clients"));
    ClientsPageStateBase::changeEvent(event);
}

ClientsPage::ClientsPage(const RouterState& state, QWidget* detail, const QString& pageKey)
    : ClientsPageState(detail), pageKey_(pageKey) {
    // Runs after the base class is built, so the view and its model are there for the selection.
    setRouterState(state);
}
