/*
 * Decides from the two releases of one check whether an update is offered or required.
 */
#include "services/update/version_status.h"

VersionStatus::VersionStatus(VersionParser localVersion, VersionParser storeVersion, QUrl appStoreLink)
    : localVersion_(localVersion), storeVersion_(storeVersion), appStoreLink_(std::move(appStoreLink)) {}

bool VersionStatus::canUpdate() const {
    return localVersion_ < storeVersion_;
}

bool VersionStatus::mustUpdate() const {
    // Installed 1.2.3 against published 1.2.9 compares 1.2 with 1.2: offered only. Against 1.3.0
    // it is required.
    return localVersion_.toMinor() < storeVersion_.toMinor();
}
