#pragma once

#include "pages/placeholder_page.h"

// The sign-in page. Not built yet; its first showing grows the start window
// into the working window, as the finished page will.
class SignInPage : public PlaceholderPage {
public:
    explicit SignInPage(const QString& pageKey) : PlaceholderPage(PageName::signIn, "SignInPage", pageKey) {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool firstFrameDone_ = false;
};
