/*
 * Builds and tears down the one object that holds the services' state. The constructor makes it
 * current and gives the interceptors getters for the shared HTTP clients. A lazy getter tests its
 * pointer, creates the part on the first call and returns the same one afterwards. The destructor
 * works from the dependents down to what they read.
 */
#include "services/app_services.h"

#include <stdexcept>

#include "engine/plugins/backend_core_plugin.h"
#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/shared_http_clients.h"
#include "interceptors/web_service_settings.h"
#include "services/analytics/measurement_protocol_client.h"
#include "services/current_store_state.h"
#include "services/image_cache.h"
#include "services/keep_screen_awake.h"
#include "services/remote_config_service_win.h"
#include "services/remote_service.h"
#include "services/signed_in_user_state.h"
#include "services/staff_state.h"
#include "utils/platform_plugins.h"

namespace {

// Cleared as the destructor's last step, so parts being destroyed can still call current().
AppServices* running = nullptr;

// The geocoder's usage policy: at most one request a second from this program.
constexpr std::chrono::seconds kNominatimInterval{1};

}  // namespace

AppServices::AppServices() : nominatimThrottle_(kNominatimInterval) {
    // Checked before anything is registered: the destructor does not run for an object whose
    // constructor threw, so the first instance stays current.
    if (running)
        throw std::logic_error("The app's services already exist: destroy them before making new ones");
    running = this;
    // Getters rather than objects: functions() then makes its client only when asked, and the
    // plugins need not be there yet.
    SharedHttpClients::install({[this]() -> HttpClient& { return authClient_; },
                                [this]() -> HttpClient& { return mustSendClient_; },
                                [this]() -> HttpClient& { return authMustSendClient_; },
                                [this]() -> CloudFunctionsMiddleware& { return functions(); }});
}

AppServices::~AppServices() {
    if (ModelServices::isInstalled() && &ModelServices::instance() == &modelServices_)
        ModelServices::setInstance(nullptr);
    // Listeners first, newest state first, so no feed outlives what it reads.
    laterLinks_.cancel();
    // The held parts below are popped one by one, since a vector's clear() promises no order of
    // destruction.
    keepScreenAwake_.reset();
    while (!parts_.empty()) parts_.pop_back();
    staff_.reset();
    currentStore_.reset();
    signedInUser_.reset();
    analyticsClient_.reset();
    // Goes before functions_, which it was given when made.
    remoteConfig_.reset();
    functions_.reset();
    smsClient_.reset();
    imageCache_.reset();
    // The installed getters point into this object, so they must not outlast it.
    SharedHttpClients::install({});
    running = nullptr;
}

AppServices& AppServices::current() {
    if (!running)
        throw std::logic_error("The app's services are not running: make an AppServices before calling them");
    return *running;
}

bool AppServices::exists() {
    return running != nullptr;
}

ImageCache& AppServices::imageCache() {
    if (!imageCache_) imageCache_ = std::make_unique<ImageCache>(ImageCache::defaultFolder(), network_);
    return *imageCache_;
}

HttpClient& AppServices::smsClient() {
    if (!smsClient_)
        smsClient_ = std::make_unique<HttpClient>(authClient_.copyWith(RemoteService::smsSenderUrl()));
    return *smsClient_;
}

CloudFunctionsMiddleware& AppServices::functions() {
    if (!functions_) {
        // Read once: a client made while there is no core plugin keeps its empty base address, so
        // the plugin has to be installed before the first call.
        const engine::BackendCorePlugin* backend = PlatformPlugins::backendCore();
        functions_ =
            std::make_unique<CloudFunctionsMiddleware>(backend ? backend->functionsBaseUrl() : QString());
    }
    return *functions_;
}

RemoteConfigServiceWin& AppServices::remoteConfig() {
    if (!remoteConfig_)
        remoteConfig_ = std::make_unique<RemoteConfigServiceWin>(RemoteService::_settings, functions());
    return *remoteConfig_;
}

SignedInUserState& AppServices::signedInUser() {
    if (!signedInUser_) signedInUser_ = std::make_unique<SignedInUserState>();
    return *signedInUser_;
}

CurrentStoreState& AppServices::currentStore() {
    if (!currentStore_) currentStore_ = std::make_unique<CurrentStoreState>();
    return *currentStore_;
}

KeepScreenAwake& AppServices::keepScreenAwake() {
    if (!keepScreenAwake_)
        keepScreenAwake_ = std::make_unique<KeepScreenAwake>(QDBusConnection::sessionBus());
    return *keepScreenAwake_;
}

StaffState& AppServices::staff() {
    if (!staff_) staff_ = std::make_unique<StaffState>();
    return *staff_;
}
