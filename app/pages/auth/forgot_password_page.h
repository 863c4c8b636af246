#pragma once

#include "pages/placeholder_page.h"

// Asks for the e-mail a password-reset link goes to. Not built yet.
class ForgotPasswordPage : public PlaceholderPage {
public:
    explicit ForgotPasswordPage(const QString& pageKey)
        : PlaceholderPage(PageName::forgotPassword, "ForgotPasswordPage", pageKey) {}
};
