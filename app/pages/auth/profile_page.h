#pragma once

#include "pages/placeholder_page.h"

// The signed-in user's profile. Not built yet.
class ProfilePage : public PlaceholderPage {
public:
    explicit ProfilePage(const QString& pageKey)
        : PlaceholderPage(PageName::profile, "ProfilePage", pageKey) {}
};
