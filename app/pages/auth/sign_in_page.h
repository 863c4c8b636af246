#pragma once

#include "pages/placeholder_page.h"

// The sign-in page. Not built yet.
class SignInPage : public PlaceholderPage {
public:
    explicit SignInPage(const QString& pageKey) : PlaceholderPage(PageName::signIn, "SignInPage", pageKey) {}
};
