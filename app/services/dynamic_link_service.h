#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <optional>

#include "models/role.h"
#include "models/store.h"

// The links that open the app.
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
};
