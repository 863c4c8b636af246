#pragma once

#include "pages/placeholder_page.h"

// The request editor (path parameters "orderId" and "requestId"). Not built yet.
class EditRequestPage : public PlaceholderPage {
public:
    EditRequestPage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::editRequest, "EditRequestPage", pageKey, state) {}
};
