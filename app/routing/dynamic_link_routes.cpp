/*
 * Turns the links that start the app or reach it while it runs into navigation. Both kinds pass
 * through the same steps: a foreign link is logged and dropped, an account action link is carried
 * out, and a page link is matched to a named route. Later links run detached from the listener, so
 * handling one does not hold up the next.
 */
#include <QDebug>
#include <QUrlQuery>

#include "engine/async/detach.h"
#include "engine/error_guard.h"
#include "engine/plugins/deep_links_plugin.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "services/app_services.h"
#include "services/dynamic_link_service.h"
#include "services/roles_service.h"
#include "services/uri_extension.h"
#include "utils/file_logger.h"
#include "utils/platform_plugins.h"

// Where the links that reach the app lead: written on the router's side, as
// they open pages.

QCoro::Task<> DynamicLinkService::handleDynamicLink() {
    engine::detach(RolesService::handleFirstInviteLink());
    if (auto* links = PlatformPlugins::deepLinks()) {
        // Listening starts before the initial link is awaited, so a link that arrives during that
        // wait is handled too.
        AppServices::current().laterLinks() = links->links().listen(
            [](const QString& link) { engine::detach(_handleDeepLink(QUrl(link))); },
            [](const std::exception_ptr& error) {
                qDebug().noquote() << "deep link error: " + engine::describeError(error);
            });
    }
    auto reading = getInitialLink();
    const std::optional<QUrl> initial = co_await std::move(reading);
    if (!initial) co_return;
    auto handling = _handleDeepLink(*initial);
    co_await std::move(handling);
}

QCoro::Task<> DynamicLinkService::_handleDeepLink(QUrl link) {
    if (!isOwnLink(link)) {
        FileLogger::log(QStringLiteral("Ignored a link that is not the app's own"));
        co_return;
    }
    engine::detach(RolesService::handleFirstInviteLink(link));
    // The account mails' links are actions, not places: opening their path
    // would end on the router's error page after the reset page.
    if (isAccountActionLink(link)) {
        // Acts on password resets alone; for other modes it returns at once and the action code
        // below is the whole handling.
        handelPasswordResetLink(link);
        auto applying = applyActionCode(link);
        co_await std::move(applying);
        co_return;
    }
    // The listing link carries invitations only; its path is the app store's.
    if (!isPageLink(link)) co_return;
    engine::detach(parseOutsideLink(link));
}

QCoro::Task<> DynamicLinkService::parseOutsideLink(QUrl link) {
    const QUrl inApp = UriExtension::appParsing(link);
    auto looking = PageName::fromURI(inApp);
    const auto found = co_await std::move(looking);
    // Asked for after the wait, so the router used is the one present when the lookup ends.
    GoRouter* router = RoutingService::router();
    if (!router) co_return;
    if (!found) {
        // A link without a named page still goes to the router, which shows its error page if
        // nothing matches.
        router->go(inApp.toString(QUrl::FullyEncoded));
        co_return;
    }
    PageName::NavigationOptions options;
    options.pathParameters = found->second;
    // A key given more than once keeps all its values.
    for (const auto& [key, value] : QUrlQuery(inApp).queryItems(QUrl::FullyDecoded)) {
        if (!options.queryParameters.contains(key)) {
            options.queryParameters.insert(key, value);
            continue;
        }
        // For tag=a&tag=b&tag=c the first pass stores the string "a"; the second reads it as the
        // list ["a"] and stores ["a", "b"], the third ["a", "b", "c"].
        QStringList values = options.queryParameters.value(key).toStringList();
        values << value;
        options.queryParameters.insert(key, values);
    }
    options.fragment = inApp.fragment();
    found->first.goNamed(options);
}

void DynamicLinkService::handelPasswordResetLink(const QUrl& link) {
    if (QUrlQuery(link).queryItemValue(QStringLiteral("mode"), QUrl::FullyDecoded) !=
        QLatin1String("resetPassword"))
        return;
    const QString code = QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"), QUrl::FullyDecoded);
    if (code.isEmpty()) return;
    PageName::NavigationOptions options;
    options.queryParameters.insert(QStringLiteral("oobCode"), code);
    PageName(PageName::resetPassword).goNamed(options);
}
