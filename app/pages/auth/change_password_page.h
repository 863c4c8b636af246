#pragma once

#include "pages/placeholder_page.h"

// Changes the signed-in user's password. Not built yet.
class ChangePasswordPage : public PlaceholderPage {
public:
    explicit ChangePasswordPage(const QString& pageKey)
        : PlaceholderPage(PageName::changePassword, "ChangePasswordPage", pageKey) {}
};
