#include "services/update/new_version.h"

#include <QUrlQuery>

namespace {

// The desktop build has no package manager's record of itself; this is the
// name the app is published under.
constexpr auto kPackageName = "com.nuvra.tavok";

}  // namespace

QCoro::Task<QUrl> NewVersion::googlePlayStoreLink() {
    QUrl link(QStringLiteral("https://play.google.com/store/apps/details"));
    link.setQuery(QUrlQuery{{QStringLiteral("id"), QString::fromLatin1(kPackageName)}});
    co_return link;
}
