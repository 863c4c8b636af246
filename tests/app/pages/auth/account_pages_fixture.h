#pragma once

#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "backend/functions_server.h"
#include "engine/local_settings.h"
#include "interceptors/web_service_settings.h"
#include "models/address.h"
#include "models/store.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/go_router.h"
#include "routing/routing_service.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fake_identity_provider.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/temporary_backend.h"
#include "utils/assets.h"

namespace testing {

// Everything the debug output and the log file were given while it lives.
class CapturedLog {
public:
    CapturedLog() {
        instance_ = this;
        previous_ = qInstallMessageHandler(&CapturedLog::handle);
    }
    ~CapturedLog() {
        qInstallMessageHandler(previous_);
        instance_ = nullptr;
    }
    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    // The lines holding the text.
    QStringList linesWith(const QString& text) const { return lines().filter(text); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (instance_) {
            QMutexLocker lock(&instance_->mutex_);
            instance_->lines_ << message;
        }
        if (instance_ && instance_->previous_) instance_->previous_(type, context, message);
    }

    static inline CapturedLog* instance_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};

// A whole temporary back end whose Google sign-in is played on loopback,
// local settings on a temporary file and fresh app services. Accounts are
// made through the sign-in service, as the sign-up pages make them, and the
// pages are shown through the app's router in a window with its toasts.
class AccountPagesFixture {
public:
    static inline const QString kPassword = QStringLiteral("first-Passw0rd");

    AccountPagesFixture() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        settings = std::make_shared<engine::IniSettings>(settingsDir.filePath("settings.ini"));
        engine::LocalSettings::setInstance(settings);
        // No outside service is reached: the phone field keeps its default country.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/ipGeolocation", FakeWebServer::unreachableUrl().toString()},
            {"services/nominatim", FakeWebServer::unreachableUrl().toString()},
            {"services/reverseGeocoder", FakeWebServer::unreachableUrl().toString()},
            {"services/mapTiles", FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
        backend = std::make_unique<TemporaryBackend>(
            GoogleEndpoints{google.clientSecret(), google.authorizationEndpoint(), google.tokenEndpoint(),
                            google.userInfoEndpoint(), browser.opener()});
        services = std::make_unique<AppServicesFixture>(backend->functions().baseUrl());
        AppModelServices::install();
        awaitTask(backend->device().signIn().registerGoogleProvider(google.clientId()));
        if (!QTest::qWaitFor([] { return AuthService::userStream().hasValue(); }, 5000))
            qWarning("the profile stream never told its first value");
    }

    ~AccountPagesFixture() {
        closeWindow();
        awaitTask(backend->device().signIn().googleSignOut());
        awaitTask(backend->device().signIn().signOut());
        if (!QTest::qWaitFor([] { return !AuthService::uid(); }, 5000))
            qWarning("the account stayed signed in");
        services.reset();
        backend.reset();
        WebServiceSettings::setValues(std::nullopt);
    }

    plugins::SignInBridge& bridge() { return backend->device().signIn(); }

    // An account made on the sign-up form, signed in; its uid once the
    // services show its profile. A complete one also has an address and a
    // store of its own, as after its first save and its store's creation.
    QString signUpByEmail(const QString& email, bool complete) {
        awaitTask(AuthService::emailSignUp(email, "Amel", "Kaci", kPassword, "+213555000222"));
        return settle(complete);
    }

    // An account that only ever signed in with Google.
    QString signUpWithGoogle(const QString& email, bool complete) {
        google.setProfile(googleProfile(email));
        awaitTask(AuthService::googleSignIn());
        return settle(complete);
    }

    QJsonObject googleProfile(const QString& email) const {
        return {{"sub", "google-" + email}, {"email", email},           {"email_verified", true},
                {"given_name", "Sara"},     {"family_name", "Meziane"}, {"name", "Sara Meziane"}};
    }

    // The profile with what the form needs, as a first save writes it.
    void completeProfile(const QString& uid) {
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Merge,
                      "users/" + uid,
                      {{"firstName", "Amel"},
                       {"lastName", "Kaci"},
                       {"phoneNumber", "+213555000222"},
                       {"address", knownAddress().json().toMap()}}});
        backend->commitPastTheRules(batch);
        const QString storeId = "store-" + uid.left(8);
        const Store store{.id = storeId,
                          .name = "Feu Stop",
                          .currency = "DZD",
                          .phone = {"+213555000111"},
                          .email = "contact@feu-stop.dz",
                          .address = knownAddress()};
        const QVariantMap fields = store.json().toMap();
        backend->seedStore(storeId, {{uid, "owner"}}, fields);
        StoreService::changeLocalStoreID(storeId);
    }

    static Address knownAddress() {
        return Address{
            .geopoint = {36.75, 3.06}, .place_id = 11, .display_name = QStringLiteral("Rue Didouche")};
    }

    static std::optional<User> shownUser() {
        return AuthService::userStream().value().value_or(std::nullopt);
    }
    static std::optional<AuthService::Account> shownAccount() {
        return AuthService::firebaseUserStream().value().value_or(std::nullopt);
    }

    // The app's router made afresh at the location, in a shown window of the
    // width with the app's toasts over it.
    void showRouter(const QString& location, int width = 1400) {
        closeWindow();
        RoutingService::reset();
        GoRouter& router = RoutingService::createRoute(location);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router.rootNavigator());
        toasts = new ToastHost(window.get());
        window->resize(width, 900);
        window->show();
    }
    void closeWindow() {
        window.reset();
        RoutingService::reset();
    }
    static QString path() {
        GoRouter* router = RoutingService::router();
        return router ? router->currentLocation().path() : QString();
    }

    // The titles of the toasts on screen, oldest last.
    QStringList toastTexts() const {
        QStringList texts;
        if (!toasts) return texts;
        for (ToastCard* card : toasts->cards())
            if (card->item()->isOpen())
                if (auto* label = qobject_cast<QLabel*>(card->title())) texts << label->text();
        return texts;
    }
    ToastCard* toastWith(const QString& text) const {
        if (!toasts) return nullptr;
        for (ToastCard* card : toasts->cards())
            if (auto* label = qobject_cast<QLabel*>(card->title()); label && label->text() == text)
                return card;
        return nullptr;
    }

    template <class Page>
    Page* shown() const {
        if (!window) return nullptr;
        for (Page* page : window->findChildren<Page*>())
            if (page->isVisible()) return page;
        return nullptr;
    }

    CapturedLog log;
    QTemporaryDir settingsDir;
    std::shared_ptr<engine::IniSettings> settings;
    FakeIdentityProvider google;
    FakeBrowser browser;
    std::unique_ptr<TemporaryBackend> backend;
    std::unique_ptr<AppServicesFixture> services;
    RecordingServiceUi ui;
    std::unique_ptr<QWidget> window;
    QPointer<ToastHost> toasts;

private:
    QString settle(bool complete) {
        if (!QTest::qWaitFor([] { return shownAccount().has_value(); }, 5000)) return {};
        const QString uid = shownAccount()->uid;
        if (complete) completeProfile(uid);
        const auto ready = [&] {
            const auto user = shownUser();
            if (!user || user->uid != uid) return false;
            if (!complete) return true;
            const auto store = StoreService::store().value().value_or(std::nullopt);
            return user->isSignedUp() && store.has_value();
        };
        if (!QTest::qWaitFor(ready, 5000)) return {};
        return uid;
    }
};

}  // namespace testing
