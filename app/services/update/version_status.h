#pragma once

#include <QUrl>

#include "services/update/version_parser.h"

// One check's answer: the installed release against the published one, and
// where to get the published one.
class VersionStatus {
public:
    VersionStatus(VersionParser localVersion, VersionParser storeVersion, QUrl appStoreLink);

    const VersionParser& localVersion() const { return localVersion_; }
    const VersionParser& storeVersion() const { return storeVersion_; }
    const QUrl& appStoreLink() const { return appStoreLink_; }

    // A newer release is published.
    bool canUpdate() const;
    // The published release is ahead in its major or minor number: this one
    // is no longer to be used.
    bool mustUpdate() const;

private:
    VersionParser localVersion_;
    VersionParser storeVersion_;
    QUrl appStoreLink_;
};
