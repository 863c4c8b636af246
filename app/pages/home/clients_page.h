#pragma once

#include "pages/placeholder_page.h"

class QPushButton;

// The client list; on the desktop the detail view stands beside it. Not built yet.
class ClientsPage : public PlaceholderPage {
public:
    ClientsPage(const RouterState& state, QWidget* detail, const QString& pageKey)
        : PlaceholderPage(PageName::clients, "ClientsPage", pageKey, state) {
        showDetailBeside(detail);
    }

    // Opens the editor of a new client.
    static QPushButton* floatingButton() {
        return newRecordButton(QStringLiteral("Add client"), AppIcons::addClient, PageName::editClient,
                               {{QStringLiteral("clientId"), QStringLiteral("new")}});
    }
};
