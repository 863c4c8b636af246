#pragma once

#include "pages/placeholder_page.h"

// Previews the certificate PDF of a request. Not built yet.
class CertPdfPreviewPage : public PlaceholderPage {
public:
    CertPdfPreviewPage(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::certPdfPreview, "CertPdfPreviewPage", pageKey, state) {}

    // The page as the router opens it; the desktop's dialog frame comes with the page itself.
    static QWidget* dialog(const MyBuildContext&, const RouterState& state) {
        return new CertPdfPreviewPage(state, state.pageKey);
    }
};
