#pragma once

#include "pages/placeholder_page.h"

// The request page (path parameter "orderId"). Not built yet.
class OrderPage : public PlaceholderPage {
public:
    OrderPage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::order, "OrderPage", pageKey, state) {}
};
