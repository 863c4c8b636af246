#pragma once

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include "../../routing/update_check_fixture.h"
#include "services/update/my_package_info.h"
#include "utils/url_opener.h"

namespace testing {

// The version check's fixture with the links the pages open kept instead of
// reaching the desktop, and remote settings that can answer late.
class UpdatePagesFixture : public UpdateCheckFixture {
public:
    QList<QPair<QUrl, LaunchMode>> opened;

    UpdatePagesFixture() {
        UrlOpener::setPlatform({[](const QUrl&) { return true; },
                                [this](const QUrl& url, LaunchMode mode) {
                                    opened << qMakePair(url, mode);
                                    return true;
                                }});
    }
    ~UpdatePagesFixture() { UrlOpener::setPlatform({}); }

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

    QList<QUrl> openedLinks() const {
        QList<QUrl> links;
        for (const auto& [url, mode] : opened) links << url;
        return links;
    }
};

}  // namespace testing
