#pragma once

#include "pages/placeholder_page.h"

// Asks for the update a version behind the required one needs. Not built yet.
class MustUpdatePage : public PlaceholderPage {
public:
    explicit MustUpdatePage(const QString& pageKey)
        : PlaceholderPage(PageName::mustUpdate, "MustUpdatePage", pageKey) {}
};
