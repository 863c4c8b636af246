#pragma once

#include "pages/placeholder_page.h"

// Picks the store to work in. Not built yet.
class PickStorePage : public PlaceholderPage {
public:
    explicit PickStorePage(const QString& pageKey)
        : PlaceholderPage(PageName::pickStore, "PickStorePage", pageKey) {}
};
