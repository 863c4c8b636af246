#pragma once

#include "pages/placeholder_page.h"

// The sign-up page. Not built yet.
class SignUpPage : public PlaceholderPage {
public:
    explicit SignUpPage(const QString& pageKey) : PlaceholderPage(PageName::signUp, "SignUpPage", pageKey) {}
};
