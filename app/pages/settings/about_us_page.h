#pragma once

#include "pages/placeholder_page.h"

// The about page. Not built yet.
class AboutUsPage : public PlaceholderPage {
public:
    explicit AboutUsPage(const QString& pageKey)
        : PlaceholderPage(PageName::aboutUs, "AboutUsPage", pageKey) {}
};
