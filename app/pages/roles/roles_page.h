#pragma once

#include "pages/placeholder_page.h"

// The store's staff, their roles and invitations. Not built yet.
class RolesPage : public PlaceholderPage {
public:
    explicit RolesPage(const QString& pageKey) : PlaceholderPage(PageName::roles, "RolesPage", pageKey) {}
};
