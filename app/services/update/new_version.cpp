#include "services/update/new_version.h"

#include <QDebug>
#include <QUrlQuery>
#include <stdexcept>

#include "services/remote_service.h"
#include "services/uri_extension.h"
#include "utils/app_settings.h"

namespace {

// The desktop build has no package manager's record of itself; this is the
// name the app is published under.
constexpr auto kPackageName = "com.nuvra.tavok";

}  // namespace

QCoro::Task<VersionStatus> NewVersion::getVersionStatus() const {
    const MyPackageInfo packageInfo = MyPackageInfo::fromPlatform();
    auto fetching = RemoteService::fetchAndActivate();
    co_await std::move(fetching);
    co_return _getWindowsStoreVersion(packageInfo);
}

VersionStatus NewVersion::_getWindowsStoreVersion(const MyPackageInfo& packageInfo) {
    return {packageInfo.parseVersion(), parseVersion(RemoteService::version()), downloadPageLink()};
}

QCoro::Task<> NewVersion::updateAction(VersionStatus versionStatus) const {
    auto launching = _launchAppStore(versionStatus.appStoreLink());
    co_await std::move(launching);
}

QCoro::Task<> NewVersion::_launchAppStore(QUrl appStoreLink) {
    qDebug().noquote() << appStoreLink.toString();
    auto launching = UriExtension::safeLaunchUrl(appStoreLink);
    const bool launched = co_await std::move(launching);
    // A link the platform took but could not open is as unopened as one it refused.
    if (!launched) throw std::runtime_error("Could not launch appStoreLink");
}

QUrl NewVersion::downloadPageLink() {
    QUrl link;
    link.setScheme(QStringLiteral("https"));
    link.setHost(AppSettings::webDomain());
    link.setPath(QStringLiteral("/en"));
    link.setFragment(QStringLiteral("download"));
    return link;
}

QCoro::Task<QUrl> NewVersion::googlePlayStoreLink() {
    QUrl link(QStringLiteral("https://play.google.com/store/apps/details"));
    link.setQuery(QUrlQuery{{QStringLiteral("id"), packageName()}});
    co_return link;
}

QString NewVersion::packageName() {
    return QString::fromLatin1(kPackageName);
}
