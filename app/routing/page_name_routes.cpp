/*
 * Connects page names to the router: each can become a GoRoute for the tree, choose the form its
 * page is shown in, and be opened or recognised from a URL. goRoute stores builders that call back
 * into child and pageBuilder, and pageBuilder falls back to basePageBuilder when no special form
 * applies. Opening and recognising pages go through the router that RoutingService holds, which
 * may not exist yet, so each of those methods handles a null router.
 */
#include <QDebug>

#include "routing/go_router.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_forms/modal_bottom_sheet_page.h"
#include "routing/page_forms/open_container_page.h"
#include "routing/page_forms/raw_dialog_page.h"
#include "routing/page_name.h"
#include "routing/route_tree.h"
#include "routing/routing_service.h"

// The content argument only counts for pages that reach basePageBuilder at the end; the dialog,
// sheet and container forms use made and drop it.
RoutePagePtr PageName::pageBuilder(const MyBuildContext& context, const RouterState& state, QWidget* detail,
                                   RoutePage::ContentBuilder content) const {
    // Copied because the builder may run after this object is gone. detail is captured as a bare
    // pointer, so that widget must still be alive when the content is made.
    const PageName page = *this;
    // The content is made when the page goes on its stack, not now.
    const RoutePage::ContentBuilder made = [page, context, state, detail] {
        return page.child(context, state, detail);
    };
    switch (value_) {
        case addressPicker:
            // Opened from a field on a narrow window, it grows out of that field.
            if (OpenContainerPageRouteArgs::fromVariant(state.extra))
                return OpenContainerPage::create(state, made, keyName());
            return std::make_shared<RawDialogPage>(state, made, keyName());
        case certPdfPreview:
        case invoicePdfPreview:
            return std::make_shared<RawDialogPage>(state, made, keyName());
        case changeLang:
            // A sheet on desktop only; elsewhere the break leads to the default page.
            if (context.desktop()) return std::make_shared<ModalBottomSheetPage>(state, made, keyName());
            break;
        case barcodeScanner:
            // Without the container's arguments it opens as a plain page.
            return OpenContainerPage::create(state, made, keyName());
        default:
            break;
    }
    return basePageBuilder(context, state, detail, std::move(content));
}

RoutePagePtr PageName::basePageBuilder(const MyBuildContext& context, const RouterState& state,
                                       QWidget* detail, RoutePage::ContentBuilder content) const {
    const PageName page = *this;
    // An empty builder is replaced by one that calls child, so DefaultPage gets a callable one
    // either way.
    if (!content) content = [page, context, state, detail] { return page.child(context, state, detail); };
    DefaultPage::Transition transition;
    transition.type = transitionType(context);
    transition.curve = curve();
    transition.duration = duration();
    return std::make_shared<DefaultPage>(state, std::move(content), transition, keyName());
}

// The flag selects the path, route() or name(); the entry's name is keyName() in both cases, the
// same key goNamed and pushNamed hand to the router.
std::shared_ptr<GoRoute> PageName::goRoute(bool route, std::vector<std::shared_ptr<RouteBase>> routes) const {
    auto entry = std::make_shared<GoRoute>();
    const PageName page = *this;
    entry->path = route ? this->route() : name();
    entry->name = keyName();
    entry->builder = [page](const MyBuildContext& context, const RouterState& state, QWidget* detail) {
        return page.child(context, state, detail);
    };
    entry->pageBuilder = [page](const MyBuildContext& context, const RouterState& state, QWidget* detail,
                                RoutePage::ContentBuilder content) {
        return page.pageBuilder(context, state, detail, std::move(content));
    };
    entry->routes = std::move(routes);
    return entry;
}

void PageName::goNamed(const NavigationOptions& options) const {
    GoRouter* router = RoutingService::router();
    if (!router) {
        qWarning() << "No router yet to open" << *this;
        return;
    }
    // A non-empty override opens the route of another key with the same options.
    const QString name = options.overrideKeyName.isEmpty() ? keyName() : options.overrideKeyName;
    router->goNamed(name, options.pathParameters, options.queryParameters, options.extra, options.fragment);
}

// Takes options by value, since the coroutine can be suspended until the push yields its result
// and a reference might dangle by then. Without a router it finishes at once with an empty
// QVariant.
QCoro::Task<QVariant> PageName::pushNamed(NavigationOptions options) const {
    GoRouter* router = RoutingService::router();
    if (!router) {
        qWarning() << "No router yet to open" << *this;
        co_return QVariant();
    }
    const QString name = options.overrideKeyName.isEmpty() ? keyName() : options.overrideKeyName;
    auto pushing = router->pushNamed(name, options.pathParameters, options.queryParameters, options.extra);
    QVariant result = co_await std::move(pushing);
    co_return result;
}

QCoro::Task<std::optional<std::pair<PageName, QMap<QString, QString>>>> PageName::fromURI(QUrl location) {
    if (!RoutingService::router()) {
        auto first = RoutingService::firstRouteFuture();
        co_await std::move(first);
    }
    // Read afresh after the possible wait, and still checked for null.
    GoRouter* router = RoutingService::router();
    const std::optional<RouteMatchList> list =
        router ? router->match(location.toString(QUrl::FullyEncoded)) : std::nullopt;
    if (!list) co_return std::nullopt;
    // Looks up the pattern, not the concrete path: /orders/42 matched by /orders/:orderId is
    // looked up as /orders/:orderId, and 42 is returned in the parameters.
    const std::optional<PageName> page = fromString(list->fullPath);
    if (!page) co_return std::nullopt;
    co_return std::make_pair(*page, list->pathParameters);
}
