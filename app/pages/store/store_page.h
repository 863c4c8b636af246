#pragma once

#include "pages/placeholder_page.h"

// The store form (query parameter "new", optional extra store). Not built yet.
class StorePage : public PlaceholderPage {
public:
    StorePage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::store, "StorePage", pageKey, state) {}
};
