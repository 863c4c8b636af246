/*
 * Builds the clients page inside the home shell, and the share sheet over a plain page. Extra
 * clients are committed to the test backend for one screen and erased when its widget is
 * destroyed, so the next screen finds the store as it was. The predicates wait for the page's own
 * signs of completion, such as arrived chunks, settled search text or sheet progress. The menu
 * state's predicate also opens the menu once the rows are in.
 */
#include "tests/screens/clients_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/clients/client_row_menu.h"
#include "pages/home/clients/client_search_field.h"
#include "pages/home/clients/client_share_sheet.h"
#include "pages/home/clients/clients_page.h"
#include "shared/list/list_message.h"
#include "shared/modal_sheet.h"
#include "tests/backend/writes.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"
#include "tests/support/temporary_backend.h"

namespace {

// Long Arabic and French names, in the store while the screen lives.
QList<Client> longNamedClients() {
    // Names are decoded as UTF-8 because Latin-1 would garble the Arabic and accented letters; ids
    // and phone numbers are plain ASCII. The fixed creation date keeps the records equal from run
    // to run.
    const auto made = [](const char* id, const char* first, const char* last, const char* phone) {
        return Client{.id = QString::fromLatin1(id),
                      .storeID = QString::fromLatin1(ScreenFixture::kStoreId),
                      .firstName = QString::fromUtf8(first),
                      .lastName = QString::fromUtf8(last),
                      .phoneNumber = QString::fromLatin1(phone),
                      .createdAt = engine::DateTime::utc(2025, 6, 1)};
    };
    return {
        made("c-long-ar", "عبد الرحمن محمد الأمين", "بن عبد القادر الجزائري", "+213661987654"),
        made("c-long-fr", "Marie-Françoise Élisabeth", "de La Tour-d'Auvergne-Lauraguais", "+33612345678")};
}

// The clients in the store while the screen lives.
QWidget* withClients(ScreenFixture& fixture, const QString& storeId, const QList<Client>& shown,
                     QWidget* screen) {
    const QString clients = QStringLiteral("stores/%1/clients/").arg(storeId);
    engine::db::Batch added;
    engine::db::Batch removed;
    // Each client is taken by value so its store can be replaced to match the path. In store S,
    // "c-long-ar" is written to stores/S/clients/c-long-ar, and the same path goes into the batch
    // that removes it.
    for (Client client : shown) {
        client.storeID = storeId;
        added.append(testing::set(clients + client.id, client.json().toMap()));
        removed.append(testing::erase(clients + client.id));
    }
    // The screen was built as an argument, so its page already exists when this commit brings the
    // clients in.
    fixture.backend().commitPastTheRules(added);
    testing::TemporaryBackend* backend = &fixture.backend();
    // The batch is copied into the handler but the backend is only pointed to, so the backend must
    // outlive the screen.
    QObject::connect(screen, &QObject::destroyed,
                     [backend, removed] { backend->commitPastTheRules(removed); });
    return screen;
}

// The add button centred in the other half, as the router puts it there
// while no client is open.
QWidget* addPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(ClientsPage::floatingButton(), 0, Qt::AlignCenter);
    return pane;
}

ClientsPage* clientsPage() {
    RouterState state;
    state.pageKey = QStringLiteral("clients");
    return new ClientsPage(state, addPane(), state.pageKey);
}

// The screen may be the page itself or a shell around it. The result is null when neither holds a
// page, and callers have to check for that.
ClientsPageState* pageIn(QWidget* screen) {
    auto* page = qobject_cast<ClientsPageState*>(screen);
    return page ? page : screen->findChild<ClientsPageState*>();
}

// The list has its first page and shows all of it.
bool listed(QWidget* screen, int atLeast) {
    ClientsPageState* page = pageIn(screen);
    // An idle page is not enough, since it may not have received anything yet: a chunk must have
    // arrived and the model must hold as many rows as the page counts. The minimum keeps a list
    // that is still short of the expected clients from passing.
    return page && page->arrivedChunks() > 0 && !page->loading && page->model().rowCount() == page->count() &&
           page->count() >= atLeast;
}

// The page with a row's menu laid over it, drawn in the window as the
// pop-up would be.
class MenuOverPage : public QWidget {
public:
    MenuOverPage() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page_ = clientsPage();
        layout->addWidget(inHomeShell(page_));
    }

    ClientsPageState* page() const { return page_; }

    // Once the rows are there: the menu of the second one, beside it.
    bool openMenu() {
        // Later calls find the menu already there and do not build a second one.
        if (menu_) return true;
        if (page_->model().rowCount() < 2) return false;
        menu_ = new ClientRowMenu(page_->model().itemAt(1), this);
        // As a plain child widget the menu is positioned in this widget's coordinates and painted
        // with it. Changing the flags leaves it hidden, hence the show() below.
        menu_->setWindowFlags(Qt::Widget);
        const QRect row = page_->listView()->visualRect(page_->model().index(1, 0));
        // The row's rectangle is in viewport coordinates and has to be mapped to this widget.
        const QPoint at = page_->listView()->viewport()->mapTo(this, row.center());
        // The width used below is only right once the menu has been sized.
        menu_->adjustSize();
        // The menu opens from the row's centre towards the reading direction, so from right to
        // left its right edge sits there.
        const int x = layoutDirection() == Qt::RightToLeft ? at.x() - menu_->width() : at.x();
        // Keeps the menu inside the sides: in a width of 800, a menu 240 wide wanted at 700 moves
        // to 560. The screen must be at least as wide as the menu, or the clamp's bounds would
        // cross.
        menu_->move(std::clamp(x, 0, width() - menu_->width()), at.y());
        menu_->show();
        menu_->raise();
        return true;
    }

private:
    ClientsPage* page_;
    // Null until openMenu has found a second row.
    ClientRowMenu* menu_ = nullptr;
};

// A plain page under the client's share sheet.
QWidget* pageUnderShareSheet(const Client& client) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("clientSharePage"));
    page->setAutoFillBackground(true);
    ClientShareSheet::open(page, client);
    return page;
}

bool sheetIsIn(QWidget* page) {
    const auto* sheet = page->findChild<ModalSheet*>();
    // Both the sheet and its content must exist, the sheet must have come in fully, and the
    // content must report its centre ready.
    const auto* content = page->findChild<ClientShareSheet*>();
    return sheet && sheet->progress() == 1.0 && content && content->centreReady();
}

}  // namespace

ScreenEntry clientsScreen() {
    ScreenEntry entry{QStringLiteral("clients"),
                      [](ScreenFixture& fixture) -> QWidget* {
                          // Two clients are added here, so the predicate asks for 7 rows, while
                          // the menu state adds none and asks for 5.
                          return withClients(fixture, QString::fromLatin1(ScreenFixture::kStoreId),
                                             longNamedClients(), inHomeShell(clientsPage()));
                      },
                      [](QWidget* screen) { return listed(screen, 7); }, std::chrono::seconds(15)};
    entry.states = {
        {QStringLiteral("menu"), [](ScreenFixture&) -> QWidget* { return new MenuOverPage(); },
         [](QWidget* screen) {
             auto* shown = static_cast<MenuOverPage*>(screen);
             // The menu is opened only after the list is complete, so its row does not move
             // underneath it.
             return listed(shown->page(), 5) && shown->openMenu();
         }},
        {QStringLiteral("empty"),
         [](ScreenFixture&) -> QWidget* {
             ClientsPage* page = clientsPage();
             // The query is typed before the page enters the shell. The predicate compares the
             // settled text, so an empty message from before the search took hold does not count.
             page->searchField()->lineEdit()->setText(QStringLiteral("Zinedine"));
             return inHomeShell(page);
         },
         [](QWidget* screen) {
             ClientsPageState* page = pageIn(screen);
             return page && page->searchField()->settledText() == QLatin1String("Zinedine") &&
                    page->arrivedChunks() > 0 && !page->loading && page->emptyMessage()->isVisible();
         }},
        {QStringLiteral("hostile"),
         [](ScreenFixture& fixture) -> QWidget* {
             // The page is built inside the callback, and its clients go to the store of
             // HostileNames instead of the fixture's.
             return HostileNames::asOwner(fixture, [&] {
                 return withClients(fixture, QString::fromLatin1(HostileNames::kStoreId),
                                    HostileNames::clients(), inHomeShell(clientsPage()));
             });
         },
         [](QWidget* screen) { return listed(screen, int(HostileNames::clients().size())); }},
    };
    return entry;
}

ScreenEntry clientShareScreen() {
    ScreenEntry entry{
        QStringLiteral("client-share"),
        [](ScreenFixture&) -> QWidget* { return pageUnderShareSheet(longNamedClients().first()); },
        sheetIsIn};
    entry.states = {
        {QStringLiteral("latin"),
         [](ScreenFixture&) -> QWidget* { return pageUnderShareSheet(longNamedClients().last()); },
         sheetIsIn}};
    return entry;
}
