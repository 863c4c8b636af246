#pragma once

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include "../../routing/update_check_fixture.h"
#include "services/update/my_package_info.h"
#include "tests/support/recording_url_launcher.h"

namespace testing {

// The version check's fixture with the links the pages open kept instead of
// reaching the desktop, and remote settings that can answer late.
class UpdatePagesFixture : public UpdateCheckFixture {
public:
    RecordingUrlLauncher links;

    static VersionParser installed() { return MyPackageInfo::fromPlatform().parseVersion(); }

    static VersionParser installedPlus(qint64 minor, qint64 patch, qint64 build) {
        const VersionParser at = installed();
        return VersionParser(at.major(), at.minor() + minor, at.patch() + patch, at.build() + build);
    }

    // The next fetch publishes the version, answering after the delay.
    void publish(const VersionParser& version, std::chrono::milliseconds delay = {}) {
        const QJsonObject entry{{"defaultValue", QJsonObject{{"value", version.toString()}}}};
        FakeCloudFunctions::Answer answer = FakeCloudFunctions::Answer::json({{"version", entry}});
        answer.delay = delay;
        functions.script(remoteConfigPath, answer);
    }

    QList<QUrl> openedLinks() const { return links.urls(); }
};

}  // namespace testing
