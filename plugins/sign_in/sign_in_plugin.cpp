/*
 * Builds the sign-in bridge and publishes it to the registrar. The deployment settings become the
 * Google flow's configuration, with the desktop's URL opener as its browser. Secure storage is
 * created here and handed over, while the back end comes from embeddedBackend().
 */
#include "plugins/sign_in/sign_in_plugin.h"

#include <QDesktopServices>
#include <QLoggingCategory>

#include "backend/deployment_settings.h"
#include "engine/plugin_registrar.h"
#include "plugins/cloud_database/embedded_backend.h"
#include "plugins/secure_storage/secure_storage.h"
#include "plugins/sign_in/sign_in_bridge.h"

namespace plugins {

namespace {

SignInBridge::Google googleSettings() {
    // Declared outside the try: when load throws, the assignment never happens and the
    // default-constructed values fill the flow below. An exception not derived from std::exception
    // would still leave this function, and nothing would be published.
    backend::DeploymentSettings settings;
    try {
        settings = backend::DeploymentSettings::load(backend::DeploymentSettings::defaultFile());
    } catch (const std::exception& error) {
        // Google sign-in then stays off; e-mail sign-in works without the file.
        qWarning() << "Sign-in uses the default settings:" << error.what();
    }
    GoogleInstalledAppFlow::Config flow;
    flow.clientId = settings.googleClientId;
    flow.clientSecret = settings.googleClientSecret;
    flow.authorizationEndpoint = QUrl(settings.googleAuthorizationEndpoint);
    flow.tokenEndpoint = QUrl(settings.googleTokenEndpoint);
    flow.userInfoEndpoint = QUrl(settings.googleUserInfoEndpoint);
    return {flow, [](const QUrl& url) { return QDesktopServices::openUrl(url); }};
}

}  // namespace

void registerSignInPlugin(engine::PluginRegistrar& registrar) {
    auto secrets = std::make_shared<SecureStorage>(
        QStringLiteral("Tavok Quilm"), SecureStorage::defaultFallbackFile(), SecureStorage::keyStoreWanted());
    // The host restores the stored session once the other bridges listen for the caller.
    registrar.publish(
        std::make_shared<SignInBridge>(embeddedBackend(), std::move(secrets), googleSettings()));
}

}  // namespace plugins
