/*
 * Reads the link that started the app, builds store invitation links and sorts incoming links by
 * what they are for. An invitation is made in two steps: a cloud function issues a token, then the
 * token and the store's role are written into the query of the app-store listing link. The link
 * tests build on one another, with isPageLink() combining the other three, and they read only the
 * link itself. Account mail links are told apart by their "mode" parameter, which
 * applyActionCode() reads again before it spends a code.
 */
#include "services/dynamic_link_service.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <stdexcept>

#include "engine/plugins/deep_links_plugin.h"
#include "interceptors/cloud_functions_middleware.h"
#include "services/auth_service.h"
#include "services/update/new_version.h"
#include "services/uri_extension.h"
#include "utils/file_logger.h"
#include "utils/platform_plugins.h"

QCoro::Task<std::optional<QUrl>> DynamicLinkService::getInitialLink() {
    const auto* links = PlatformPlugins::deepLinks();
    if (!links) co_return std::nullopt;
    const std::optional<QString> link = links->initialLink();
    // An empty link counts as none, so getReferrerLink() goes on to the listing link instead of
    // returning a blank URL.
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
    // A missing "token" entry also reads as empty text, so this stops before a link without a
    // token can be handed out.
    if (token.isEmpty()) throw std::runtime_error("the back end issued no invitation");

    auto readingListing = NewVersion::googlePlayStoreLink();
    QUrl link = co_await std::move(readingListing);
    // Starts from the listing link's own query, so the parameters it already has are kept, such as
    // the "id" that isListingLink() compares.
    QUrlQuery query(link);
    // For a store id "s1" and a role named "cashier" this is {"s1":"cashier"}, which goes into the
    // query as %7B%22s1%22%3A%22cashier%22%7D.
    const QByteArray invite =
        QJsonDocument(QJsonObject{{store.id, role.name()}}).toJson(QJsonDocument::Compact);
    // addQueryItem() appends and doesn't replace, so leftover values under these keys would stand
    // before the new ones.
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

// Gives empty text when the link lacks the key, so callers need no separate test for a missing
// parameter.
QString deepLinkQueryValue(const QUrl& link, const QString& key) {
    return QUrlQuery(link).queryItemValue(key, QUrl::FullyDecoded);
}

bool deepLinkIsWeb(const QUrl& link) {
    return link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http");
}

}  // namespace

bool DynamicLinkService::isOwnLink(const QUrl& link) {
    // The app's own scheme is enough, whatever host or path follows; web links have to pass the
    // domain or listing test below.
    if (link.scheme() == QLatin1String("tavok")) return true;
    return deepLinkIsWeb(link) && (UriExtension::mainDomain(link) || isListingLink(link));
}

bool DynamicLinkService::isListingLink(const QUrl& link) {
    // The host is compared without regard to case, the path exactly. The id has to be this
    // program's package, or the listing of any other app would pass as an own link.
    return deepLinkIsWeb(link) &&
           link.host().compare(QLatin1String("play.google.com"), Qt::CaseInsensitive) == 0 &&
           link.path() == QLatin1String("/store/apps/details") &&
           deepLinkQueryValue(link, QStringLiteral("id")) == NewVersion::packageName();
}

bool DynamicLinkService::isAccountActionLink(const QUrl& link) {
    // Looks at the mode alone and says nothing about the host; isPageLink() pairs it with
    // isOwnLink() for that.
    const QString mode = deepLinkQueryValue(link, deepLinkModeKey());
    return mode == QLatin1String("resetPassword") || mode == QLatin1String("verifyEmail") ||
           mode == QLatin1String("verifyAndChangeEmail");
}

bool DynamicLinkService::isPageLink(const QUrl& link) {
    return isOwnLink(link) && !isListingLink(link) && !isAccountActionLink(link);
}

QCoro::Task<> DynamicLinkService::applyActionCode(QUrl link) {
    const QString mode = deepLinkQueryValue(link, deepLinkModeKey());
    // Narrower than isAccountActionLink(): a "resetPassword" link ends here with its code unspent,
    // since that code belongs to the reset page.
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
