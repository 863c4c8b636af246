#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <optional>

#include "engine/async/value_subject.h"
#include "mixin/my_build_context.h"
#include "models/client.h"
#include "models/client_order_by.h"
#include "models/country.h"
#include "routing/router_state.h"
#include "shared/list/client_row_painter.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/foot_room_list_view.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/page_state_bases.h"

class ClientOrderButton;
class ClientSearchField;
class DrawerButton;
class FoldingFab;
class QGridLayout;
class ListMessage;
class QLabel;
class QListView;
class QPushButton;
class SettlingBar;

// The clients of the current store as a live list paged as it scrolls, in
// the app-wide client order, either way up, searched by prefix of the
// ordered field. A row opens the client's editor; its menu leads to the
// client's done requests, the share sheet and the clipboard. On the desktop
// the routed editor (or, with none open, the add button) stands beside the
// list in the other half; elsewhere the add button floats over the list for
// employees and above.
class ClientsPageState : public ClientsPageStateBase {
    Q_OBJECT
public:
    // Rows are painted 75 high; pages hold one and a half windows of them.
    static constexpr double kRowHeight = 75;

    ClientsPageState(QWidget* detail, QWidget* parent = nullptr);
    ~ClientsPageState() override;

    // The search text as the ordered field holds it: a phone number is
    // searched in its stored form, "+", the dial code and the digits, an
    // Algerian one without its leading "0"; other orders as typed.
    static QString formatQuery(const QString& text, ClientOrderBy order, const Country& dialCountry);
    // Opens the client's share sheet over the app; returns at once.
    static void showQrShareClient(const MyBuildContext& context, Client client);

    // How many chunks of the list have come; none before its first.
    int arrivedChunks() const { return int(chunks.size()); }
    // The client open in the editor: the route's "clientId".
    QString clientId() const;

    QLabel* title() const { return title_; }
    ClientSearchField* searchField() const { return searchField_; }
    ClientOrderButton* orderButton() const { return orderButton_; }
    SettlingBar* progressBar() const { return progress_; }
    QListView* listView() const { return view_; }
    const EntityListModel<Client>& model() const { return model_; }
    ListMessage* endMessage() const { return endMessage_; }
    ListMessage* emptyMessage() const { return emptyMessage_; }
    ListMessage* errorMessage() const { return errorMessage_; }
    // Null where the page offers none.
    QPushButton* addButton() const;
    QWidget* detailHalf() const { return detailHalf_; }

    // Opens the row's menu at the pointer; nothing without a row there.
    void showMenu(int row, const QPoint& globalPos);

protected:
    void setRouterState(const RouterState& state);

    double tailHeigh() const override { return kRowHeight; }
    engine::Stream<QList<Client>> getStream(int size, const std::optional<Client>& cursor,
                                            const std::optional<Client>& before) override;
    void build2() override;
    bool onNotification(const ScrollNotification& notification) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeAppBar();
    QWidget* makeSearchRow();
    QWidget* makeListArea();
    void restartList();
    void selectOpenClient();

    std::optional<RouterState> routerState_;
    EntityListModel<Client> model_;
    PainterRowDelegate<Client> delegate_;
    QWidget* appBar_ = nullptr;
    DrawerButton* drawer_ = nullptr;
    QLabel* title_ = nullptr;
    ClientSearchField* searchField_ = nullptr;
    ClientOrderButton* orderButton_ = nullptr;
    SettlingBar* progress_ = nullptr;
    FootRoomListView* view_ = nullptr;
    QGridLayout* listGrid_ = nullptr;
    ListMessage* endMessage_ = nullptr;
    ListMessage* emptyMessage_ = nullptr;
    ListMessage* errorMessage_ = nullptr;
    QWidget* fabBox_ = nullptr;
    FoldingFab* fab_ = nullptr;
    QWidget* detailHalf_ = nullptr;
};

// The page of the clients route and of the client editor's route beside it
// on the desktop.
class ClientsPage : public ClientsPageState, public RoutedContent {
    Q_OBJECT
public:
    ClientsPage(const RouterState& state, QWidget* detail, const QString& pageKey);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { setRouterState(state); }

    // Opens the editor of the client, or of a new one. On mobile screens it
    // is pushed and this completes with the client it closes with; elsewhere
    // the router goes there and this completes at once with nothing.
    static QCoro::Task<std::optional<Client>> go2Client(MyBuildContext context,
                                                        std::optional<Client> client = std::nullopt);
    // The context is taken by value here and by the page opener: they use
    // it after they first wait, when a caller's temporary is gone.
    // Asks in an error toast whether to delete the client. True once a
    // confirmed delete succeeded; false when it was not confirmed or failed
    // (the failure is shown), so the caller's page stays.
    static QCoro::Task<bool> ask2DeleteClient(Client client, MyBuildContext context);
    // Deletes the client; says so in a success toast. The service shows a refusal.
    static QCoro::Task<bool> _deleteClient(Client client, MyBuildContext context);
    // "Add client": opens the editor of a new client. Its label folds with scrollPos.
    static QPushButton* floatingButton();
    // How far the add buttons' labels show: 1 at the top of a list, 0 from
    // 200 units of scrolling on. One value for every clients page.
    static engine::ValueSubject<double>& scrollPos();

private:
    QString pageKey_;
};
