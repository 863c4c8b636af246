#include "services/update/new_version.h"

#include <QDebug>
#include <QUrlQuery>
#include <stdexcept>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "services/remote_service.h"
#include "services/update/update_alert_dialog.h"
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

QCoro::Task<std::optional<bool>> NewVersion::showUpdateDialog(MyBuildContext context, QString dialogTitle,
                                                              QString dialogText, QString dismissButtonText,
                                                              QString updateButtonText,
                                                              VersionStatus versionStatus) const {
    // The context lends its widget read-only; the dialog only takes it as the
    // window to be modal over.
    auto* parent = const_cast<QWidget*>(context.widget());
    if (!parent) throw std::runtime_error("The update dialog has no window to show on");

    auto* dialog =
        new UpdateAlertDialog(dialogTitle, dialogText, dismissButtonText, updateButtonText, parent);
    engine::Completer<std::optional<bool>> answered;
    QObject::connect(dialog, &UpdateAlertDialog::answered, dialog,
                     [answered](bool update) mutable { answered.complete(update); });
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Closed without an answer, or taken along by a window that closed under it.
    QObject::connect(dialog, &QObject::destroyed, [answered]() mutable { answered.complete(std::nullopt); });
    dialog->open();

    auto waiting = answered.future();
    const std::optional<bool> answer = co_await std::move(waiting);
    if (answer == true) engine::detach(updateAction(versionStatus));
    co_return answer;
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
