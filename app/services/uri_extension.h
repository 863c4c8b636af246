#pragma once

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QUrl>
#include <optional>

#include "models/role.h"
#include "utils/url_opener.h"

// Functions on links: the app's own links, their in-app form, the store
// invitation they carry, and opening them outside the app.
class UriExtension {
public:
    // The host is the product's web domain or one of its sub-domains.
    static bool mainDomain(const QUrl& url);
    // The route a link stands for: language segments dropped, the product's
    // own scheme and host dropped, the path made absolute.
    static QUrl appParsing(const QUrl& url);
    // The "invite" query value read as a JSON object of store id to role name;
    // absent when missing, empty or not such an object.
    static std::optional<QMap<QString, Role>> storeInvite(const QUrl& url);
    // The back end's single-use token that lets an invitation link record or
    // join its invitation; empty when the link carries none.
    static QString storeInviteToken(const QUrl& url);
    static constexpr const char* kInviteKey = "invite";
    static constexpr const char* kInviteTokenKey = "inviteToken";

    // False, opening nothing, when the platform cannot open the link. The link
    // is taken by value: the task may outlive the caller's copy.
    static QCoro::Task<bool> safeLaunchUrl(QUrl url, LaunchMode mode = LaunchMode::platformDefault);
    static QCoro::Task<bool> launchUrl(QUrl url, LaunchMode mode = LaunchMode::platformDefault);
};
