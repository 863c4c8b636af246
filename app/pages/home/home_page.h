#pragma once

#include "pages/placeholder_page.h"

// The home page of the first branch of the home shell. Not built yet.
class HomePage : public PlaceholderPage {
public:
    explicit HomePage(const QString& pageKey) : PlaceholderPage(PageName::home, "HomePage", pageKey) {}
};
