#pragma once

#include "pages/placeholder_page.h"

// The settings page. Not built yet.
class SettingsPage : public PlaceholderPage {
public:
    explicit SettingsPage(const QString& pageKey)
        : PlaceholderPage(PageName::settings, "SettingsPage", pageKey) {}
};
