#pragma once

#include <qcoro/qcorotask.h>
#include <optional>

#include "engine/async/value_subject.h"
#include "mixin/my_build_context.h"
#include "models/product.h"
#include "pages/placeholder_page.h"

class QPushButton;

// The product list; on the desktop the detail view stands beside it.
class StoragePage : public PlaceholderPage {
public:
    StoragePage(const RouterState& state, QWidget* detail, const QString& pageKey)
        : PlaceholderPage(PageName::storage, "StoragePage", pageKey, state) {
        showDetailBeside(detail);
    }

    // Opens the editor of the product, or of a new one in the store's
    // currency (the user's by network address when the store has none). On
    // mobile screens it is pushed and this completes with the product it
    // closes with; elsewhere the router goes there and this completes at once
    // with nothing.
    static QCoro::Task<std::optional<Product>> go2Product(const MyBuildContext& context,
                                                          std::optional<Product> prod = std::nullopt);
    // Asks in an error toast whether to delete the product. True once a
    // confirmed delete succeeded; false when it was not confirmed or failed
    // (the service shows the failure), so the asking page stays.
    static QCoro::Task<bool> ask2DeleteProduct(const MyBuildContext& context, Product product);
    // Deletes the product; once it is gone, leaves the page of the context
    // and says so in an information toast.
    static QCoro::Task<bool> _deleteProduct(const MyBuildContext& context, Product product);
    // "Add product": opens the editor of a new product. Its label folds with scrollPos.
    static QPushButton* floatingButton();
    // How far the add buttons' labels show: 1 at the top of the list, 0 from
    // 200 units of scrolling on. One value for every products page.
    static engine::ValueSubject<double>& scrollPos();
};
