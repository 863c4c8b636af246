#include "services/dynamic_link_service.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <stdexcept>

#include "engine/async/detach.h"
#include "engine/error_guard.h"
#include "engine/plugins/deep_links_plugin.h"
#include "interceptors/cloud_functions_middleware.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "services/app_services.h"
#include "services/auth_service.h"
#include "services/roles_service.h"
#include "services/update/new_version.h"
#include "services/uri_extension.h"
#include "utils/file_logger.h"
#include "utils/platform_plugins.h"

QCoro::Task<std::optional<QUrl>> DynamicLinkService::getInitialLink() {
    const auto* links = PlatformPlugins::deepLinks();
    if (!links) co_return std::nullopt;
    const std::optional<QString> link = links->initialLink();
    if (!link || link->isEmpty()) co_return std::nullopt;
    co_return QUrl(*link);
}

QCoro::Task<QUrl> DynamicLinkService::getReferrerLink() {
    auto readingInitial = getInitialLink();
    const std::optional<QUrl> initial = co_await std::move(readingInitial);
    if (initial) co_return *initial;
    auto readingListing = NewVersion::googlePlayStoreLink();
    const QUrl listing = co_await std::move(readingListing);
    co_return listing;
}

QCoro::Task<QUrl> DynamicLinkService::generateStoreInvite(Role role, Store store) {
    const HttpsCallable createInvite = CloudFunctionsMiddleware::instance().httpsCallable(
        QStringLiteral("create_invite"), true, HttpMethod::post);
    auto issuing = createInvite(
        QVariantMap{{QStringLiteral("storeId"), store.id}, {QStringLiteral("role"), role.name()}});
    const CFunRuturnResult issued = co_await std::move(issuing);
    const QString token = issued.data.value(QStringLiteral("token")).toString();
    if (token.isEmpty()) throw std::runtime_error("the back end issued no invitation");

    auto readingListing = NewVersion::googlePlayStoreLink();
    QUrl link = co_await std::move(readingListing);
    QUrlQuery query(link);
    const QByteArray invite =
        QJsonDocument(QJsonObject{{store.id, role.name()}}).toJson(QJsonDocument::Compact);
    for (const char* key : {UriExtension::kInviteKey, UriExtension::kInviteTokenKey})
        query.removeAllQueryItems(QString::fromLatin1(key));
    // Percent-encoded here, so the JSON's quotes and braces reach the reader unchanged.
    query.addQueryItem(QString::fromLatin1(UriExtension::kInviteKey),
                       QString::fromLatin1(QUrl::toPercentEncoding(invite)));
    query.addQueryItem(QString::fromLatin1(UriExtension::kInviteTokenKey),
                       QString::fromLatin1(QUrl::toPercentEncoding(token)));
    link.setQuery(query);
    co_return link;
}

namespace {

const QString& deepLinkModeKey() {
    static const QString key = QStringLiteral("mode");
    return key;
}

QString deepLinkQueryValue(const QUrl& link, const QString& key) {
    return QUrlQuery(link).queryItemValue(key, QUrl::FullyDecoded);
}

bool deepLinkIsWeb(const QUrl& link) {
    return link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http");
}

}  // namespace

bool DynamicLinkService::isOwnLink(const QUrl& link) {
    if (link.scheme() == QLatin1String("tavok")) return true;
    return deepLinkIsWeb(link) && (UriExtension::mainDomain(link) || isListingLink(link));
}

bool DynamicLinkService::isListingLink(const QUrl& link) {
    return deepLinkIsWeb(link) &&
           link.host().compare(QLatin1String("play.google.com"), Qt::CaseInsensitive) == 0 &&
           link.path() == QLatin1String("/store/apps/details") &&
           deepLinkQueryValue(link, QStringLiteral("id")) == NewVersion::packageName();
}

bool DynamicLinkService::isAccountActionLink(const QUrl& link) {
    const QString mode = deepLinkQueryValue(link, deepLinkModeKey());
    return mode == QLatin1String("resetPassword") || mode == QLatin1String("verifyEmail") ||
           mode == QLatin1String("verifyAndChangeEmail");
}

bool DynamicLinkService::isPageLink(const QUrl& link) {
    return isOwnLink(link) && !isListingLink(link) && !isAccountActionLink(link);
}

QCoro::Task<> DynamicLinkService::handleDynamicLink() {
    engine::detach(RolesService::handleFirstInviteLink());
    if (auto* links = PlatformPlugins::deepLinks()) {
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
    GoRouter* router = RoutingService::router();
    if (!router) co_return;
    if (!found) {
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
        QStringList values = options.queryParameters.value(key).toStringList();
        values << value;
        options.queryParameters.insert(key, values);
    }
    options.fragment = inApp.fragment();
    found->first.goNamed(options);
}

void DynamicLinkService::handelPasswordResetLink(const QUrl& link) {
    if (deepLinkQueryValue(link, deepLinkModeKey()) != QLatin1String("resetPassword")) return;
    const QString code = deepLinkQueryValue(link, QStringLiteral("oobCode"));
    if (code.isEmpty()) return;
    PageName::NavigationOptions options;
    options.queryParameters.insert(QStringLiteral("oobCode"), code);
    PageName(PageName::resetPassword).goNamed(options);
}

QCoro::Task<> DynamicLinkService::applyActionCode(QUrl link) {
    const QString mode = deepLinkQueryValue(link, deepLinkModeKey());
    if (mode != QLatin1String("verifyEmail") && mode != QLatin1String("verifyAndChangeEmail")) co_return;
    const QString code = deepLinkQueryValue(link, QStringLiteral("oobCode"));
    if (code.isEmpty()) co_return;
    try {
        auto applying = AuthService::applyActionCode(code);
        co_await std::move(applying);
    } catch (const std::exception& error) {
        // A used, expired or made-up code: the back end refused it and nothing changed.
        FileLogger::log(QStringLiteral("An account link was refused: ") + QString::fromUtf8(error.what()));
    }
}
