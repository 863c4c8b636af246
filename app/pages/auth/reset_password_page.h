#pragma once

#include "pages/placeholder_page.h"

// Sets a new password with the link's code (query parameter "oobCode"). Not built yet.
class ResetPasswordPage : public PlaceholderPage {
public:
    ResetPasswordPage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::resetPassword, "ResetPasswordPage", pageKey, state) {}
};
