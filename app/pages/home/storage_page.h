#pragma once

#include "pages/placeholder_page.h"

class QPushButton;

// The product list; on the desktop the detail view stands beside it. Not built yet.
class StoragePage : public PlaceholderPage {
public:
    StoragePage(const RouterState& state, QWidget* detail, const QString& pageKey)
        : PlaceholderPage(PageName::storage, "StoragePage", pageKey, state) {
        showDetailBeside(detail);
    }

    // Opens the editor of a new product.
    static QPushButton* floatingButton() {
        return newRecordButton(QStringLiteral("Add product"), AppIcons::addProduct, PageName::editProduct,
                               {{QStringLiteral("prodId"), QStringLiteral("new")}});
    }
};
