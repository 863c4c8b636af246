#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <optional>

#include "models/role.h"
#include "models/store.h"

// The links that open the app: the start link, the links that reach the
// running app later, and the invitation links it makes.
class DynamicLinkService {
public:
    // The link the program was started with; absent without one.
    static QCoro::Task<std::optional<QUrl>> getInitialLink();
    // Where sign-up reads store invitations from: the start link, else the
    // app-store listing link (which carries none).
    static QCoro::Task<QUrl> getReferrerLink();
    // The link that invites its opener into the store with the role: the
    // listing link with the invitation and the back end's single-use token for
    // it. Fails when the back end refuses the invitation (only managers and
    // above invite, and never above their own role).
    static QCoro::Task<QUrl> generateStoreInvite(Role role, Store store);

    // The four that open pages are written on the router's side
    // (routing/dynamic_link_routes.cpp).
    // The app's first-frame hook: the invitations of the referrer link, then
    // every later link as it arrives, then the start link.
    static QCoro::Task<> handleDynamicLink();
    // Invitations, account actions, then the page the link names. Links that
    // are not the product's own change nothing.
    static QCoro::Task<> _handleDeepLink(QUrl link);
    // Opens the page the link names, or hands its location to the router.
    static QCoro::Task<> parseOutsideLink(QUrl link);
    // A password-reset link with its code opens the reset page with it.
    static void handelPasswordResetLink(const QUrl& link);
    // A link of a verification or address-change mail applies its code; a
    // refused code changes nothing and is logged.
    static QCoro::Task<> applyActionCode(QUrl link);

    // The product's own: its web domain, its app-store listing, its link protocol.
    static bool isOwnLink(const QUrl& link);
    // This program's app-store listing link, the form invitation links take.
    static bool isListingLink(const QUrl& link);
    // A link of the account mails (verification, address change, reset).
    static bool isAccountActionLink(const QUrl& link);
    // An own link that may name a page of the app: the listing link and the
    // account mails' links name none.
    static bool isPageLink(const QUrl& link);
};
