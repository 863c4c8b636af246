#pragma once

#include "pages/placeholder_page.h"

// The camera scanner page. Not built yet.
class BarcodeScannerPage : public PlaceholderPage {
public:
    explicit BarcodeScannerPage(const QString& pageKey)
        : PlaceholderPage(PageName::barcodeScanner, "BarcodeScannerPage", pageKey) {}
};
