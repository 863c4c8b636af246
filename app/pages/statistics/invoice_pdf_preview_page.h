#pragma once

#include "pages/placeholder_page.h"

// Previews the invoice PDF of a request. Not built yet.
class InvoicePdfPreviewPage : public PlaceholderPage {
public:
    InvoicePdfPreviewPage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::invoicePdfPreview, "InvoicePdfPreviewPage", pageKey, state) {}

    // The page as the router opens it; the desktop's dialog frame comes with the page itself.
    static QWidget* dialog(const MyBuildContext&, const RouterState& state) {
        return new InvoicePdfPreviewPage(state, state.pageKey);
    }
};
