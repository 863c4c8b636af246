#pragma once

#include "pages/placeholder_page.h"

// Chooses the interface language. Not built yet.
class ChangeLanguagePage : public PlaceholderPage {
public:
    explicit ChangeLanguagePage(const QString& pageKey)
        : PlaceholderPage(PageName::changeLang, "ChangeLanguagePage", pageKey) {}

    // The page as the router opens it; the desktop's bottom sheet comes with the page itself.
    static QWidget* bottomSheet(const MyBuildContext&, const RouterState& state) {
        return new ChangeLanguagePage(state.pageKey);
    }
};
