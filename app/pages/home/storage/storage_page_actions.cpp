/*
 * Opens the product editor, deletes a product after asking, and makes the add button whose label
 * folds with a shared scroll position. The editor and delete steps are coroutines: each keeps the
 * asking widget in a QPointer, since the widget may be destroyed while they wait. Deleting runs
 * from ask2DeleteProduct to _deleteProduct after a yes, and a refusal or a failed delete ends in
 * false with the page left open.
 */
#include <QPointer>
#include <QPushButton>

#include "engine/async/detach.h"

#include "extensions/my_string.h"
#include "pages/home/storage/storage_page.h"
#include "routing/leave_page.h"
#include "routing/page_name.h"
#include "services/geo/geo_coding_service.h"
#include "services/store_service.h"
#include "shared/folding_fab.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

QCoro::Task<std::optional<Product>> StoragePage::go2Product(MyBuildContext context,
                                                            std::optional<Product> prod) {
    QPointer<const QWidget> widget(context.widget());
    if (!prod) {
        // The network is asked only when the store gives no currency of its own.
        QString fallback = QStringLiteral("DZD");
        // The value is an optional within an optional: a store not yet known and a known absence
        // of one both come out as none here.
        if (!StoreService::store().value().value_or(std::nullopt)) {
            auto asking = GeoCodingService::ipCurrency();
            fallback = co_await std::move(asking);
        }
        // The new product gets its id before the editor opens, so the route can name it just as it
        // names an existing one.
        prod = Product::empty(fallback, StoreService::newProductId());
    }
    PageName::NavigationOptions navigation;
    navigation.pathParameters.insert(QStringLiteral("prodId"), prod->id);
    navigation.extra = QVariant::fromValue(*prod);
    const PageName editor = PageName::editProduct;
    // The context is read through the pointer: the caller's value may be gone after a wait.
    if (MyBuildContext(widget).mobile()) {
        auto pushing = editor.pushNamed(std::move(navigation));
        const QVariant closedWith = co_await std::move(pushing);
        // An editor closed without a product gives a value that doesn't convert, and the caller
        // gets none.
        if (closedWith.canConvert<Product>()) co_return closedWith.value<Product>();
        co_return std::nullopt;
    }
    editor.goNamed(navigation);
    co_return std::nullopt;
}

QCoro::Task<bool> StoragePage::ask2DeleteProduct(MyBuildContext context, Product product) {
    QPointer<const QWidget> widget(context.widget());
    auto asking = CustomBanner::confirm(
        widget, MyString::tr("Do want to delete this product", {{"prod", product.name}}),
        toastGlyph(AppIcons::Name::deleteBin, Qt::white));
    const bool yes = co_await std::move(asking);
    if (!yes) co_return false;
    // If the widget went away during the question, the confirmed delete still runs, with an empty
    // context.
    auto deleting = _deleteProduct(widget ? MyBuildContext(widget) : MyBuildContext(), std::move(product));
    const bool deleted = co_await std::move(deleting);
    co_return deleted;
}

QCoro::Task<bool> StoragePage::_deleteProduct(MyBuildContext context, Product product) {
    QPointer<const QWidget> widget(context.widget());
    // Copied first, because the product is moved into the service and the toast needs its name
    // afterwards.
    const QString name = product.name;
    auto deleting = StoreService::deleteProduct(std::move(product));
    const bool deleted = co_await std::move(deleting);
    if (!deleted) co_return false;
    // The toast goes over the window, which stays when the asking page leaves.
    QPointer<const QWidget> window(widget ? widget->window() : nullptr);
    if (widget) leavePage(widget);
    ToastOptions options;
    options.icon = toastGlyph(AppIcons::Name::deleteBin, MaterialColors::redAccent);
    CustomBanner::show(window, MyString::tr("the product is deleted", {{"prod", name}}),
                       ToastificationType::info, std::move(options));
    co_return true;
}

// One static value, made at the first call. StoragePageState::onNotification feeds it off the
// desktop: 50 units scrolled give 1 - 50 / 200 = 0.75.
engine::ValueSubject<double>& StoragePage::scrollPos() {
    static engine::ValueSubject<double> position(1.0);
    return position;
}

QPushButton* StoragePage::floatingButton() {
    // StoragePageState::makeListArea casts the result back with static_cast, so this must stay a
    // FoldingFab.
    auto* button =
        new FoldingFab(AppIcons::icon(AppIcons::addProduct, ThemeService::baseTheme().colors.onPrimary, 24),
                       QStringLiteral("Add product"));
    button->setObjectName(QStringLiteral("addProductButton"));
    button->followFold(scrollPos().stream());
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { engine::detach(go2Product(MyBuildContext(button))); });
    return button;
}
