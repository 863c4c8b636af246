#pragma once

#include "pages/placeholder_page.h"

// The statistics page of the seventh branch of the home shell. Not built yet.
class StatisticsPage : public PlaceholderPage {
public:
    explicit StatisticsPage(const QString& pageKey)
        : PlaceholderPage(PageName::statistics, "StatisticsPage", pageKey) {}
};
