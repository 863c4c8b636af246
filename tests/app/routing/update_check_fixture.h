#pragma once
#include <QJsonObject>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "app_router_window.h"
#include "interceptors/cloud_functions_middleware.h"
#include "routing/go_router.h"
#include "routing/navigator.h"
#include "routing/route_page.h"
#include "routing/routing_service.h"
#include "routing_fixture.h"
#include "services/update/my_package_info.h"
#include "tests/support/fake_cloud_functions.h"
#include "utils/assets.h"

namespace testing {

// The app's router in a window on the routing fixture's back end, with the
// remote settings served by a scriptable fake on loopback and the source
// tree's assets, so pages and dialogs speak.
class UpdateCheckFixture : public RoutingFixture {
public:
    FakeCloudFunctions functions;
    std::unique_ptr<QWidget> window;

    static inline const QString remoteConfigPath = QStringLiteral("/fetch_remote_config");

    UpdateCheckFixture() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        CloudFunctionsMiddleware::instance().setBaseUrl(functions.baseUrl());
    }
    ~UpdateCheckFixture() { close(); }

    // The next settings fetch publishes the installed release moved by the steps.
    void publishInstalledPlus(qint64 minor, qint64 patch, qint64 build) {
        const VersionParser installed = MyPackageInfo::fromPlatform().parseVersion();
        const VersionParser published(installed.major(), installed.minor() + minor, installed.patch() + patch,
                                      installed.build() + build);
        const QJsonObject version{{"defaultValue", QJsonObject{{"value", published.toString()}}}};
        functions.script(remoteConfigPath, FakeCloudFunctions::Answer::json({{"version", version}}));
    }

    // A fresh app router starting at the location, in a shown desktop-wide window.
    GoRouter& open(const QString& location) {
        window = showAppRouter(window, location);
        return *RoutingService::router();
    }

    void close() {
        window.reset();
        RoutingService::reset();
    }

    static QString location() { return RoutingService::router()->currentLocation().toString(); }

    // Whether the page stands visible in the window.
    // The page is the router's current one and stands visible in the window,
    // placeholder or built page alike.
    bool shows(PageName page) const {
        if (!window || RoutingService::currentPage() != page) return false;
        const PageRoute* top = RoutingService::router()->rootNavigator()->top();
        return top && top->content() && top->content()->isVisible();
    }
};

}  // namespace testing
