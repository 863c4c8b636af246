#include "app_main.h"

#include <QCoreApplication>

#include "engine/async/detach.h"
#include "engine/engine.h"
#include "engine/error_guard.h"
#include "engine/plugins/backend_core_plugin.h"
#include "engine/plugins/sign_in_plugin.h"
#include "engine/root_view.h"
#include "interceptors/auth_interceptor.h"
#include "interceptors/must_send_inter_septor.h"
#include "my_app.h"
#include "routing/routing_service.h"
#include "services/analytics/analytic_service.h"
#include "services/analytics/crahslytics_service.h"
#include "services/app_model_services.h"
#include "services/app_services.h"
#include "services/image_cache.h"
#include "services/keep_screen_awake.h"
#include "services/remote_service.h"
#include "shared/loading_logo.h"
#include "shared/notification_service.h"
#include "shared/window/window_service.h"
#include "utils/assets.h"
#include "utils/file_logger.h"
#include "utils/local_s.h"
#include "utils/platform_plugins.h"
#include "widgets/app_theme.h"
#include "widgets/host_view.h"

namespace {

// What the start window shows until the app's first page: the animated logo.
void showStartLogo() {
    auto* view = qobject_cast<engine::RootView*>(HostView::rootView());
    if (!view) return;
    auto* logo = new LoadingLogo(LoadingLogoType::gif, 180, 180);
    logo->setAutoFillBackground(true);
    view->setContent(logo);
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

// Starts the cloud back end; nothing without one. Its options are the
// deployment's, which the back end reads itself, so the project's API key
// never passes through here.
QCoro::Task<> startCloudBackend() {
    auto* backend = PlatformPlugins::backendCore();
    if (!backend) co_return;
    auto starting = backend->initializeApp(engine::BackendOptions{});
    co_await starting;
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
    HostView::init(engine);
    startServices();
    AppModelServices::install();
    engine::detach(runMain());
}

QCoro::Task<> runMain() {
    // 1. Bind the toolkit: the engine and its plugins are up before the logic runs.

    // 2. The log file.
    FileLogger::init();
    FileLogger::log(QStringLiteral("Starting runMain"));
    // The back end opens its stores on its own thread: started now, so the
    // opening overlaps the window's set-up, and awaited at step 5 as before.
    auto backendStarting = startCloudBackend();

    // 3. Window service: link protocol, start window, launch at start-up. (The
    //    host has already handed a second copy's link over and ended it.)
    AppTheme::follow(HostView::rootView());
    showStartLogo();
    auto windowReady = WindowService::init();
    co_await std::move(windowReady);
    // 4. Start loading the translations of the current locale.
    LocalS::translationLoader();
    // 5. The cloud back end, started above, is up.
    co_await std::move(backendStarting);
    // 6. Keep the screen awake while the app runs; released when the services
    //    end. Not essential: without a screen saver to ask, it logs and goes on.
    auto keepingAwake = AppServices::current().keepScreenAwake().enable();
    co_await keepingAwake;
    // 7. Attach the token and retry interceptors to the HTTP clients, before any function is called.
    AuthInterceptor::init();
    MustSendInterSeptor::init();
    // 8. Together: the first translation load, notifications, remote settings and
    //    analytics (the last two never fail). The step fails, once all have
    //    ended, when the translations failed; notifications only log a failure.
    auto translations = LocalS::loadLocaleFile().future();
    auto notifications = NotificationService::main();
    auto remoteSettings = RemoteService::init();
    auto analytics = AnalyticService::init();
    std::exception_ptr translationFailure;
    try {
        co_await translations;
    } catch (...) {
        translationFailure = std::current_exception();
    }
    // Not essential: without them the program only shows no desktop notifications.
    try {
        co_await notifications;
    } catch (const std::exception& error) {
        FileLogger::log(QStringLiteral("Desktop notifications are not available: ") +
                        QString::fromUtf8(error.what()));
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
    auto initialRoute = RoutingService::initRoute();
    const QString route = co_await std::move(initialRoute);
    // 12. Run the app.
    MyApp::run(HostView::rootView(), route);
}
