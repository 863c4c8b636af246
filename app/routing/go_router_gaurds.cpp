/*
 * Decides, for a location about to show, whether it stands or which one replaces it. defaultGaurd
 * hands its guards to combine, and runGuards awaits them one at a time, so a later guard can build
 * on what the earlier ones let pass. An empty answer means no objection and moves on to the next
 * guard. A guard may also answer with the very location it was asked about, which ends the chain
 * there and keeps the later guards from running. The guards hold no state of their own: they read
 * the user, store, role and update flag when they run.
 */
#include "routing/go_router_gaurds.h"

#include <QDebug>
#include <QUrlQuery>

#include "engine/log_redaction.h"
#include "routing/my_upgrade_alert.h"
#include "routing/page_forms/open_container_page_route_args.h"
#include "routing/routing_service.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "utils/file_logger.h"

namespace {

// The page of the location's last segment: a record id names none.
std::optional<PageName> guardedPage(const RouterState& state) {
    const QStringList segments = state.pathSegments();
    // The root location has no segments, so it is looked up under "/" instead of calling last() on
    // an empty list.
    return PageName::fromString(segments.isEmpty() ? QStringLiteral("/") : segments.last());
}

std::optional<User> signedInUser() {
    // The stream's value is an optional inside an optional: "nothing received yet" and "no user"
    // both come out as nullopt here.
    std::optional<User> user = AuthService::userStream().value().value_or(std::nullopt);
    if (!user || user->uid.isEmpty()) return std::nullopt;
    return user;
}

// Every page the matched route passes through: the list page of a detail
// location as well as the detail page itself.
QList<PageName> matchedPages(const RouterState& state) {
    QList<PageName> pages;
    for (const QString& segment : state.fullPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (const std::optional<PageName> page = PageName::fromString(segment)) pages << *page;
    // The shown page goes last, and only if the route did not yield it already, so the list runs
    // from the outer page to the inner one.
    if (const std::optional<PageName> shown = guardedPage(state); shown && !pages.contains(*shown))
        pages << *shown;
    return pages;
}

}  // namespace

// A location that names no page counts as not public, so it gets the full checks.
bool GoRouterGaurds::isPublic(std::optional<PageName> page) {
    return page && page->isPublic();
}

// The segments are joined with commas: /orders/42 is remembered as "orders,42", and the root as an
// empty value, which the profile guard reads back as "/".
QString GoRouterGaurds::from(const RouterState& state) {
    QUrl location(QStringLiteral("/settings/profile"));
    QUrlQuery query;
    // QUrlQuery reads a percent sign in a value as the start of an escape; encoding first keeps a
    // literal one literal.
    query.addQueryItem(
        QStringLiteral("from"),
        QString::fromLatin1(QUrl::toPercentEncoding(state.pathSegments().join(QLatin1Char(',')))));
    location.setQuery(query);
    return location.toString(QUrl::FullyEncoded);
}

namespace {

// The guards travel into the coroutine's own frame: the function object that
// started it may be gone (a router replaced) before a guard answers.
QCoro::Task<GoRouterGaurds::Answer> runGuards(std::vector<GoRouterGaurds::Named> guards,
                                              MyBuildContext context, RouterState state) {
    FileLogger::log(QStringLiteral("GoRouterGaurds.combine executing for path: ") + state.location());
    for (const GoRouterGaurds::Named& named : guards) {
        auto guarding = named.guard(context, state);
        const GoRouterGaurds::Answer answer = co_await std::move(guarding);
        const QString line =
            named.name + QStringLiteral(" => {") + answer.value_or(QStringLiteral("null")) + QLatin1Char('}');
        FileLogger::log(QStringLiteral("gaurd eval: ") + line);
        // The debug output is a log too: a link's one-time code stays out of it.
        qDebug().noquote() << QStringLiteral("fun: ") + engine::redactSecrets(line);
        // The test is whether an answer exists, not what it holds: even an empty string would end
        // the chain.
        if (answer) co_return answer;
    }
    co_return std::nullopt;
}

}  // namespace

GoRouterGaurds::Guard GoRouterGaurds::combine(std::vector<Named> guards) {
    return [guards = std::move(guards)](MyBuildContext context, RouterState state) {
        // The stored guards are copied, not moved, because the same function object serves every
        // later navigation.
        return runGuards(guards, std::move(context), std::move(state));
    };
}

// Built at the first call and shared from then on. The order carries meaning: signedUp relies on
// loggedIn to have dealt with auth pages for signed-out users, and profile on signedUp to have
// stopped incomplete users.
const GoRouterGaurds::Guard& GoRouterGaurds::defaultGaurd() {
    static const Guard guard = combine({
        {QStringLiteral("mustUpdateGaurd"), &mustUpdateGaurd},
        {QStringLiteral("loggedIn"), &loggedIn},
        {QStringLiteral("signedUp"), &signedUp},
        {QStringLiteral("profile"), &profile},
        {QStringLiteral("store"), &store},
        {QStringLiteral("permissions"), &permissions},
        {QStringLiteral("openContainerGaurd"), &openContainerGaurd},
    });
    return guard;
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::mustUpdateGaurd(MyBuildContext, RouterState state) {
    // The flag is read at each run, so an update found while the program runs takes hold at the
    // next navigation.
    if (MyUpgradeAlert::updateRequired() && !isPublic(guardedPage(state)))
        co_return QStringLiteral("/mustUpdate");
    co_return std::nullopt;
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::loggedIn(MyBuildContext, RouterState state) {
    const std::optional<PageName> page = guardedPage(state);
    if (isPublic(page) || signedInUser()) co_return std::nullopt;
    // Answering with the same location ends the chain. With nullopt, signedUp would run next, find
    // no user and send the sign-in page to the profile form.
    if (page && page->isAuth()) co_return state.location();
    co_return QStringLiteral("/signIn");
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::signedUp(MyBuildContext, RouterState state) {
    const std::optional<PageName> page = guardedPage(state);
    if (isPublic(page)) co_return std::nullopt;
    const std::optional<User> user = signedInUser();
    if (!user || !user->isSignedUp()) {
        // These pages are needed to complete the profile. Ending the chain here keeps from() from
        // redirecting the form to itself.
        if (page == PageName::profile || page == PageName::addressPicker) co_return state.location();
        co_return from(state);
    }
    // The user is complete at this point, so an auth page has nothing left to do and gives way to
    // the start route.
    if (page && page->isAuth()) {
        auto starting = RoutingService::initRoute();
        QString start = co_await std::move(starting);
        co_return start;
    }
    co_return std::nullopt;
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::profile(MyBuildContext, RouterState state) {
    const std::optional<PageName> page = guardedPage(state);
    if (isPublic(page) || page != PageName::profile || !state.hasQueryItem(QStringLiteral("from")))
        co_return std::nullopt;
    // Only the last remembered segment counts: "orders,42" gives "42". Splitting an empty value
    // still yields one empty element, so last() has something to return.
    QString target = state.queryParameter(QStringLiteral("from")).split(QLatin1Char(',')).last();
    if (target.isEmpty()) target = QStringLiteral("/");
    const std::optional<PageName> wanted = PageName::fromString(target);
    // Only an auth page or home as the target leads on to the start route; for others the form
    // stays.
    if (wanted && (wanted->isAuth() || *wanted == PageName::home)) {
        auto starting = RoutingService::initRoute();
        QString start = co_await std::move(starting);
        co_return start;
    }
    co_return std::nullopt;
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::store(MyBuildContext, RouterState state) {
    std::optional<QString> id = StoreService::storeIDValue();
    if (!id || id->isEmpty()) {
        auto reading = StoreService::firstStoreIDFromStore();
        id = co_await std::move(reading);
    }
    const bool hasId = id && !id->isEmpty();
    std::optional<Store> current = StoreService::store().value().value_or(std::nullopt);
    // Waiting makes sense only with an id; without one the code goes straight on to the choice of
    // a store.
    if (hasId && !current) {
        auto waiting = StoreService::firstStore();
        current = co_await std::move(waiting);
    }
    const std::optional<PageName> page = guardedPage(state);
    if (isPublic(page)) co_return std::nullopt;
    if (!current) {
        if (!hasId) {
            if (page == PageName::store) co_return std::nullopt;
            co_return QStringLiteral("/pickStore");
        }
        const std::optional<User> user = signedInUser();
        // An id without a store record leads to the form for a new store only if the user has a
        // role under that id; otherwise they must pick again.
        if (!user || !roleIn(user->stores, *id)) co_return QStringLiteral("/pickStore");
        co_return QStringLiteral("/store?new=true");
    }
    // A loaded store whose id differs from the chosen one does not count as the chosen store.
    if (!hasId || current->id != *id) co_return QStringLiteral("/pickStore");
    if (current->isFullStore()) {
        // The store came after the wait above: its member goes on to where
        // they were headed instead of staying on the form for a new store.
        if (page == PageName::store && state.queryParameter(QStringLiteral("new")) == QLatin1String("true")) {
            auto starting = RoutingService::initRoute();
            QString start = co_await std::move(starting);
            co_return start;
        }
        co_return std::nullopt;
    }
    // The store is incomplete here. The address picker keeps its own location, since the redirect
    // below would close it.
    if (page == PageName::addressPicker) co_return state.location();
    co_return QStringLiteral("/store?new=true");
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::permissions(MyBuildContext, RouterState state) {
    const QList<PageName> pages = matchedPages(state);
    // Both are tested because a location ending in a record id has no guarded page, while its last
    // matched page may still be public.
    if (pages.isEmpty() || isPublic(guardedPage(state)) || isPublic(pages.last())) co_return std::nullopt;
    const std::optional<Role> role = MyBuildContext::role();
    if (!role) co_return std::nullopt;
    const QList<PageName> barred = role->restrictedPages();
    // One barred page on the path is enough, so barring a list also bars the details beneath it.
    for (PageName page : pages)
        if (barred.contains(page)) co_return QStringLiteral("/");
    co_return std::nullopt;
}

QCoro::Task<GoRouterGaurds::Answer> GoRouterGaurds::openContainerGaurd(MyBuildContext, RouterState state) {
    const std::optional<PageName> page = guardedPage(state);
    if (!page || page->isPublic() || !page->isOpenContainerRoute()) co_return std::nullopt;
    if (OpenContainerPageRouteArgs::fromVariant(state.extra)) co_return std::nullopt;
    // This mark is set by the rewrite below; a location that carries it is left alone, or it could
    // be rewritten again.
    if (state.queryParameter(QStringLiteral("openContainer")) == QLatin1String("true"))
        co_return std::nullopt;
    if (state.queryParameter(QStringLiteral("route")) == page->keyName()) co_return std::nullopt;
    // Moves the page from the path into the query: if b is such a page, /a/b becomes
    // /a?openContainer=true&route=b. Existing query items stay, and a single segment leaves the
    // path "/".
    QUrl location = state.uri;
    QStringList segments = state.pathSegments();
    if (!segments.isEmpty()) segments.removeLast();
    location.setPath(QLatin1Char('/') + segments.join(QLatin1Char('/')));
    QUrlQuery query(location);
    query.addQueryItem(QStringLiteral("openContainer"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("route"),
                       QString::fromLatin1(QUrl::toPercentEncoding(page->keyName())));
    location.setQuery(query);
    co_return location.toString(QUrl::FullyEncoded);
}
