/*
 * Opens and deletes requests for callers that need not be a board: the functions are static and
 * act through the context they are given. requestLocation turns the options into a page with its
 * parameters, and go2Request either pushes it and waits for its result or goes there and returns
 * at once. A delete runs from the question to the store and ends in a toast, with a no at either
 * step ending it as false.
 */
#include "pages/orders/orders_page.h"

#include <QDateTime>
#include <QLabel>
#include <QVariantMap>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "services/store_service.h"
#include "shared/folding_fab.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

Translator::Params requestParams(const ProductRequest& req) {
    return {{QStringLiteral("req"), req.displayCode()}};
}

}  // namespace

engine::ValueSubject<double>& OrdersPage::scrollPos() {
    // One position for the whole program, made on first use and starting at 1, the label fully
    // shown. Boards write it as they scroll and each add button follows it.
    static engine::ValueSubject<double> position(1.0);
    return position;
}

QPushButton* OrdersPage::floatingButton() {
    auto* button =
        new FoldingFab(AppIcons::icon(AppIcons::addRequest, ThemeService::baseTheme().colors.onPrimary, 24),
                       QStringLiteral("Add Request"));
    button->setObjectName(QStringLiteral("addRequestButton"));
    button->followFold(scrollPos().stream());
    // The options leave req empty and edit true, so a click pushes the editor under the id "new".
    // With the button as context object, the connection ends when the button does.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { engine::detach(go2Request(MyBuildContext(button), {.push = true})); });
    return button;
}

std::pair<PageName, PageName::NavigationOptions> OrdersPage::requestLocation(const RequestOptions& options) {
    const QString id = options.req ? options.req->id : QStringLiteral("new");
    PageName::NavigationOptions navigation;
    navigation.pathParameters.insert(QStringLiteral("orderId"), id);
    // The editor's path carries the id twice: request 42 gives orderId 42 and requestId 42, while
    // its plain page gets orderId alone.
    if (options.edit) navigation.pathParameters.insert(QStringLiteral("requestId"), id);

    QVariantMap extra;
    extra.insert(QStringLiteral("req"), options.req ? QVariant::fromValue(*options.req) : QVariant());
    // A product or client already loaded on the request wins over the one in the options, which
    // serves only when the request has none.
    std::optional<Product> prod = options.prod;
    if (options.req && options.req->prod()) prod = *options.req->prod();
    extra.insert(QStringLiteral("prod"), prod ? QVariant::fromValue(*prod) : QVariant());
    std::optional<Client> client = options.client;
    if (options.req && options.req->client()) client = options.req->client();
    extra.insert(QStringLiteral("client"), client ? QVariant::fromValue(*client) : QVariant());
    navigation.extra = extra;

    if (options.status) navigation.queryParameters.insert(QStringLiteral("status"), options.status->name());
    // A new location on every call, so the same request opens again.
    navigation.queryParameters.insert(QStringLiteral("date"),
                                      QString::number(QDateTime::currentMSecsSinceEpoch()));
    return {options.edit ? PageName::editRequest : PageName::order, navigation};
}

QCoro::Task<std::optional<ProductRequest>> OrdersPage::go2Request(MyBuildContext context,
                                                                  RequestOptions options) {
    auto [page, navigation] = requestLocation(options);
    if (options.push || context.mobile()) {
        auto pushing = page.pushNamed(std::move(navigation));
        const QVariant closedWith = co_await std::move(pushing);
        // A page closed without handing back a request gives a value that does not convert, and
        // the caller gets nothing.
        if (closedWith.canConvert<ProductRequest>()) co_return closedWith.value<ProductRequest>();
        co_return std::nullopt;
    }
    page.goNamed(navigation);
    co_return std::nullopt;
}

QCoro::Task<bool> OrdersPage::ask2DeleteReq(MyBuildContext context, ProductRequest req) {
    const QString question =
        MyString::tr(QStringLiteral("Do want to delete this request"), requestParams(req));
    auto asking =
        CustomBanner::confirm(context.widget(), question, toastGlyph(AppIcons::Name::deleteBin, Qt::white));
    if (!co_await std::move(asking)) co_return false;
    auto deleting = _deleteReq(context, std::move(req));
    const bool deleted = co_await std::move(deleting);
    co_return deleted;
}

QCoro::Task<bool> OrdersPage::_deleteReq(MyBuildContext context, ProductRequest req) {
    // Worded before the delete, because req is moved into that call and its display code cannot be
    // relied on afterwards.
    const QString done = MyString::tr(QStringLiteral("the request is deleted"), requestParams(req));
    auto deleting = StoreService::deleteReq(std::move(req));
    if (!co_await std::move(deleting)) co_return false;
    ToastOptions options;
    options.icon = toastGlyph(AppIcons::Name::deleteBin, MaterialColors::red);
    CustomBanner::show(context.widget(), done, ToastificationType::info, std::move(options));
    co_return true;
}
