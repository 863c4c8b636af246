#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>

#include "pages/placeholder_page.h"

// The help center. Not built yet; its launchers of the web site's legal
// pages already serve the sign-in and sign-up cards.
class HelpPage : public PlaceholderPage {
public:
    explicit HelpPage(const QString& pageKey) : PlaceholderPage(PageName::help, "HelpPage", pageKey) {}
};

class HelpPageState {
public:
    // The product web site's page at "/" + interface language + "/" + page.
    static QUrl webSitePage(const QString& page);
    // Open the page in the system's browser; true when it was opened.
    static QCoro::Task<bool> launchTermsOfService();
    static QCoro::Task<bool> launchPrivacyPolicy();
};
