#pragma once

#include "pages/placeholder_page.h"

// The help center. Not built yet.
class HelpPage : public PlaceholderPage {
public:
    explicit HelpPage(const QString& pageKey) : PlaceholderPage(PageName::help, "HelpPage", pageKey) {}
};
