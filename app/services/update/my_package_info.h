#pragma once

#include <QString>

#include "services/update/version_parser.h"

// The version of this program as the build embeds it: the version text
// ("1.0.0") and the build number ("10"), kept apart as the build gives them.
class MyPackageInfo {
public:
    MyPackageInfo(QString version, QString buildNumber)
        : version_(std::move(version)), buildNumber_(std::move(buildNumber)) {}

    // The running program's.
    static MyPackageInfo fromPlatform();

    const QString& version() const { return version_; }
    const QString& buildNumber() const { return buildNumber_; }

    // The version and the build number joined by "+" and read as one release.
    VersionParser parseVersion() const;

private:
    QString version_;
    QString buildNumber_;
};
