#pragma once

#include "pages/placeholder_page.h"

// The client editor (path parameter "clientId", optional extra client). Not built yet.
class EditClient : public PlaceholderPage {
public:
    EditClient(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::editClient, "EditClient", pageKey, state) {}
};
