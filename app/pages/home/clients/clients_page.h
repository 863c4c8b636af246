#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "engine/async/value_subject.h"
#include "mixin/my_build_context.h"
#include "models/client.h"
#include "models/client_order_by.h"
#include "models/country.h"
#include "pages/placeholder_page.h"

class QPushButton;

// What the clients list does for the pages around it.
class ClientsPageState {
public:
    // The search text as the ordered field holds it: a phone number is
    // searched in its stored form, "+", the dial code and the digits, an
    // Algerian one without its leading "0"; other orders as typed.
    static QString formatQuery(const QString& text, ClientOrderBy order, const Country& dialCountry);
    // Opens the client's share sheet over the app; returns at once.
    static void showQrShareClient(const MyBuildContext& context, Client client);
};

// The clients page; on the desktop the client editor or the add button
// stands beside the list.
class ClientsPage : public PlaceholderPage {
public:
    ClientsPage(const RouterState& state, QWidget* detail, const QString& pageKey)
        : PlaceholderPage(PageName::clients, "ClientsPage", pageKey, state) {
        showDetailBeside(detail);
    }

    // Opens the editor of the client, or of a new one. On mobile screens it
    // is pushed and this completes with the client it closes with; elsewhere
    // the router goes there and this completes at once with nothing.
    static QCoro::Task<std::optional<Client>> go2Client(const MyBuildContext& context,
                                                        std::optional<Client> client = std::nullopt);
    // Asks in an error toast whether to delete the client. True once a
    // confirmed delete succeeded; false when it was not confirmed or failed
    // (the failure is shown), so the caller's page stays.
    static QCoro::Task<bool> ask2DeleteClient(Client client, const MyBuildContext& context);
    // Deletes the client; says so in a success toast. The service shows a refusal.
    static QCoro::Task<bool> _deleteClient(Client client, const MyBuildContext& context);
    // "Add client": opens the editor of a new client. Its label folds with scrollPos.
    static QPushButton* floatingButton();
    // How far the add buttons' labels show: 1 at the top of a list, 0 from
    // 200 units of scrolling on. One value for every clients page.
    static engine::ValueSubject<double>& scrollPos();
};
