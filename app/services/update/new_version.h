#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <optional>

#include "services/update/my_package_info.h"
#include "services/update/version_status.h"

class MyBuildContext;

// Tells the installed release from the published one and opens the page
// where the published one is downloaded. Keeps no state.
class NewVersion {
public:
    // The installed release against the remote setting "version", fetched
    // anew on every call; fails with the fetch's own error.
    QCoro::Task<VersionStatus> getVersionStatus() const;

    // A modal dialog on the context's window: the title, the message, and the
    // dismiss and update actions side by side, dismiss first. False for
    // dismiss; true for update, which starts updateAction; absent when the
    // dialog was closed another way. Shown by the dialog's own file
    // (shared/update/update_alert_dialog.cpp). Arguments are taken by value: the task
    // outlives the caller's copies.
    QCoro::Task<std::optional<bool>> showUpdateDialog(MyBuildContext context, QString dialogTitle,
                                                      QString dialogText, QString dismissButtonText,
                                                      QString updateButtonText,
                                                      VersionStatus versionStatus) const;

    // Opens the status's link; fails with "Could not launch appStoreLink"
    // when it cannot be opened.
    QCoro::Task<> updateAction(VersionStatus versionStatus) const;

    // The download section of the product web site's English page, where
    // every update is fetched.
    static QUrl downloadPageLink();

    // The store's details page with "id" holding the app's package name.
    static QCoro::Task<QUrl> googlePlayStoreLink();
    // The name the app is published under in the app store.
    static QString packageName();

private:
    static VersionStatus _getWindowsStoreVersion(const MyPackageInfo& packageInfo);
    static QCoro::Task<> _launchAppStore(QUrl appStoreLink);
};
