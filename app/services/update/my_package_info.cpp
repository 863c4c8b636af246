/*
 * Takes the running program's version from two texts fixed at build time and reads them as one
 * release.
 */
#include "services/update/my_package_info.h"

#include "services/update/package_version.h"

MyPackageInfo MyPackageInfo::fromPlatform() {
    return {QStringLiteral(TAVOK_PACKAGE_VERSION), QStringLiteral(TAVOK_PACKAGE_BUILD_NUMBER)};
}

VersionParser MyPackageInfo::parseVersion() const {
    // "1.0.0" and "10" become "1.0.0+10", so the build number counts last in a comparison.
    return VersionParser::fromString(version_ + u'+' + buildNumber_);
}
