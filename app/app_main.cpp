#include "app_main.h"

#include <QCoreApplication>

#include "engine/async/detach.h"
#include "engine/engine.h"
#include "engine/error_guard.h"
#include "engine/plugins/backend_core_plugin.h"
#include "engine/plugins/sign_in_plugin.h"
#include "engine/plugins/window_manager_plugin.h"
#include "interceptors/auth_interceptor.h"
#include "interceptors/must_send_inter_septor.h"
#include "services/analytics/analytic_service.h"
#include "services/analytics/crahslytics_service.h"
#include "services/app_model_services.h"
#include "services/app_services.h"
#include "services/app_theme.h"
#include "services/image_cache.h"
#include "services/interface_locale.h"
#include "services/local_s.h"
#include "services/remote_service.h"
#include "utils/assets.h"
#include "utils/file_logger.h"
#include "utils/platform_plugins.h"

namespace {

// The start window: small, centred, titled with the product's name.
void showStartWindow() {
    auto* window = PlatformPlugins::windowManager();
    if (!window) throw std::runtime_error("The window manager is not available");
    window->setTitle(QStringLiteral("Tavok Quilm"));
    window->setSize(QSize(250, 400));
    window->center();
    window->show();
    window->focus();
}

QCoro::Task<> registerGoogleProvider() {
    auto* signIn = PlatformPlugins::signIn();
    auto* backend = PlatformPlugins::backendCore();
    if (!signIn || !backend) co_return;
    try {
        auto registering = signIn->registerGoogleProvider(
            backend->deploymentSettings().value(QStringLiteral("google/clientId")));
        co_await registering;
    } catch (const std::exception& error) {
        FileLogger::log(QStringLiteral("Google sign-in is not available: ") +
                        QString::fromUtf8(error.what()));
    }
}

// The services live while the application's loop runs, and end when it is
// about to quit: before the plugins and the application object go.
void startServices() {
    auto* services = new AppServices();
    ImageCache::installUploadEviction();
    QObject::connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
        [services] { delete services; }, Qt::SingleShotConnection);
}

}  // namespace

void logUncaughtError(const std::exception_ptr& error, const QString& stack) {
    FileLogger::log("[AsyncZoneError]: " + engine::describeError(error) + "\n\t\t[AsyncZoneStack]:\n" +
                    stack + "\n[AsyncZoneEnd]");
    // Switched off in this build: the log entry above is the only record.
    CrahslyticsService::instance().onMainError(error, stack);
}

void installErrorGuard() {
    engine::setUncaughtErrorHandler(logUncaughtError);
}

void appMain(engine::Engine& engine, const QStringList& /*arguments*/) {
    installErrorGuard();
    Assets::setRoot(engine.project().assetsPath());
    PlatformPlugins::init(engine);
    startServices();
    AppModelServices::install();
    engine::detach(runMain());
}

QCoro::Task<> runMain() {
    // 1. Bind the toolkit: the engine and its plugins are up before the logic runs.

    // 2. The log file.
    FileLogger::init();
    FileLogger::log(QStringLiteral("Starting runMain"));

    // 3. Window service: single-instance check, link protocol, start window, launch at start-up.
    //    Until it exists, the start window is shown at the end of the sequence.
    // 4. Start loading the translations of the current locale.
    LocalS::translationLoader();
    // 5. Start the cloud back end. Its options are the deployment's, which the
    //    back end reads itself, so the project's API key never passes through here.
    if (auto* backend = PlatformPlugins::backendCore()) {
        auto starting = backend->initializeApp(engine::BackendOptions{});
        co_await starting;
    }
    // 6. Keep the screen awake.
    // 7. Attach the token and retry interceptors to the HTTP clients, before any function is called.
    AuthInterceptor::init();
    MustSendInterSeptor::init();
    // 8. Together: the first translation load, notifications, remote settings and
    //    analytics (the last two never fail). The step fails, once all have
    //    ended, when the translations failed.
    auto translations = LocalS::loadLocaleFile().future();
    auto remoteSettings = RemoteService::init();
    auto analytics = AnalyticService::init();
    std::exception_ptr translationFailure;
    try {
        co_await translations;
    } catch (...) {
        translationFailure = std::current_exception();
    }
    co_await remoteSettings;
    co_await analytics;
    if (translationFailure) std::rethrow_exception(translationFailure);
    // 9. Crash reporting.
    CrahslyticsService::instance().init();
    // 10. Register the desktop Google sign-in provider. Without it only Google
    //     sign-in is missing, so a failure is logged and start-up goes on.
    auto registeringGoogle = registerGoogleProvider();
    co_await registeringGoogle;
    // 11. The initial route.

    // 12. Run the app in the interface language and the theme.
    InterfaceLocale::follow();
    AppTheme::follow(PlatformPlugins::rootView());
    showStartWindow();
    co_return;
}
