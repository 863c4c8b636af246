#pragma once

#include "pages/placeholder_page.h"

// The full-screen viewer of the pictures the route's extra names. Not built yet.
class ImageViewer : public PlaceholderPage {
public:
    ImageViewer(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::imageViewer, "ImageViewer", pageKey, state) {}
};
