#pragma once

#include "pages/placeholder_page.h"

// The printing settings page. Not built yet.
class PrintingSettingsPage : public PlaceholderPage {
public:
    explicit PrintingSettingsPage(const QString& pageKey)
        : PlaceholderPage(PageName::printingSettings, "PrintingSettingsPage", pageKey) {}
};
