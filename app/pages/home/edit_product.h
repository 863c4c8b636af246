#pragma once

#include "pages/placeholder_page.h"

// The product editor (path parameter "prodId", optional extra product). Not built yet.
class EditProduct : public PlaceholderPage {
public:
    EditProduct(const RouterState& state, const QString& pageKey)
        : PlaceholderPage(PageName::editProduct, "EditProduct", pageKey, state) {}
};
