#pragma once

#include "pages/placeholder_page.h"

// Shows the web page the route names. Not built yet.
class WebViewPage : public PlaceholderPage {
public:
    WebViewPage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::webview, "WebViewPage", pageKey, state) {}
};
