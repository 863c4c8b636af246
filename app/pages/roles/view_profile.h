#pragma once

#include "pages/placeholder_page.h"

// The profile of a staff member (path parameter "employeeId", optional extra user). Not built yet.
class ViewProfile : public PlaceholderPage {
public:
    ViewProfile(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::viewProfile, "ViewProfile", pageKey, state) {}
};
