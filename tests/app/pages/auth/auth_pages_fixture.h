#pragma once

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../../routing/app_router_window.h"
#include "backend/functions_server.h"
#include "engine/local_settings.h"
#include "interceptors/web_service_settings.h"
#include "models/address.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/go_router.h"
#include "routing/routing_service.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fake_identity_provider.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/outbox.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/temporary_backend.h"
#include "utils/assets.h"
#include "utils/file_logger.h"
#include "utils/local_s.h"

namespace testing {

// What the account pages run on: a whole temporary back end with Google's
// endpoints played on loopback, the app's services and router, local
// settings and the log file in temporary folders, and every debug line kept
// so a test can look for secrets in what the program wrote.
class AuthPagesFixture {
public:
    static constexpr const char* kPassword = "Tavok-Secret9";

    AuthPagesFixture() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
        qputenv("APPDATA", logDir_.path().toUtf8());
        FileLogger::init();
        debugLines().clear();
        previousHandler() = qInstallMessageHandler(&keepLine);
        backend = std::make_unique<TemporaryBackend>(
            GoogleEndpoints{google.clientSecret(), google.authorizationEndpoint(), google.tokenEndpoint(),
                            google.userInfoEndpoint(), browser.opener()});
        services = std::make_unique<AppServicesFixture>(backend->functions().baseUrl());
        AppModelServices::install();
        awaitTask(backend->device().signIn().registerGoogleProvider(google.clientId()));
        // No page asks the internet for the user's country.
        useIpService(FakeWebServer::unreachableUrl());
    }

    ~AuthPagesFixture() {
        closeWindow();
        WebServiceSettings::setValues(std::nullopt);
        RoutingService::reset();
        services.reset();
        backend.reset();
        qInstallMessageHandler(previousHandler());
    }

    static void useIpService(const QUrl& address) {
        WebServiceSettings::setValues(QMap<QString, QString>{{"services/ipGeolocation", address.toString()}});
    }

    // Closes the window once the phone fields on it have their country, so
    // no lookup outlives its page.
    void closeWindow() {
        if (window) {
            const auto settled = [this] {
                for (const WaitingPhoneField* field : window->findChildren<WaitingPhoneField*>())
                    if (field->pending()) return false;
                return true;
            };
            (void)QTest::qWaitFor(settled, 5000);
        }
        window.reset();
        RoutingService::reset();
    }

    // The interface in that language ("en", "ar" or "fr").
    static void useLanguage(const QString& code) {
        const qsizetype index = LocalS::supportedLocaleCodes().indexOf(code);
        const QLocale locale = LocalS::supportedLocales()[index];
        LocalS::locale().add(locale);
        LocalS::translationLoader(locale);
    }

    // An account with the password and a profile that holds its e-mail;
    // complete (names, phone, address) unless told. Its uid.
    QString seedAccount(const QString& email, bool complete = true) {
        const QString uid = backend->device().signUp(email, QString::fromLatin1(kPassword));
        backend->device().signOut();
        QVariantMap profile{{"uid", uid},
                            {"email", email},
                            {"active", true},
                            {"requestDelete", false},
                            {"stores", QVariantMap()},
                            {"invites", QVariantMap()}};
        if (complete) {
            profile.insert("firstName", "Amel");
            profile.insert("lastName", "Haddad");
            profile.insert("phoneNumber", "+213555000222");
            profile.insert("address", Address{.geopoint = {36.7, 3.1}, .place_id = 9}.json().toMap());
        }
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Merge, "users/" + uid, profile});
        backend->commitPastTheRules(batch);
        return uid;
    }

    // Nobody signed in, with Google forgotten too.
    bool signOutEverywhere() {
        awaitTask(backend->device().signIn().googleSignOut());
        backend->device().signOut();
        return QTest::qWaitFor([] { return !AuthService::uid() && !AuthService::isCurrentUserCache(); },
                               5000);
    }

    // The router afresh at the location in a shown window; the page of that
    // class once it is on top.
    template <class Page>
    Page* open(const QString& location, int width = 1200) {
        window = showAppRouter(window, location, width);
        // The toasts over the pages, as the app has them.
        ToastHost::install(window.get());
        Page* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                const auto pages = window->findChildren<Page*>();
                page = pages.isEmpty() ? nullptr : pages.last();
                return page && page->isVisible();
            },
            5000);
        // Focus moves only in the active window.
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        return shown ? page : nullptr;
    }

    static QString path() { return RoutingService::router()->currentLocation().path(); }

    // The titles of the toasts of that kind now on screen.
    QStringList toasts(ToastificationType kind) const {
        QStringList titles;
        if (!window) return titles;
        for (const ToastCard* card : window->findChildren<ToastCard*>())
            if (card->look().kind == kind)
                if (const auto* title = qobject_cast<const QLabel*>(card->title())) titles << title->text();
        return titles;
    }
    QStringList allToasts() const {
        QStringList titles;
        for (auto kind : {ToastificationType::success, ToastificationType::info, ToastificationType::warning,
                          ToastificationType::error})
            titles << toasts(kind);
        return titles;
    }

    // The log file as it stands.
    static QString logFile() {
        QFile file(*FileLogger::path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
    // Everything the program wrote: the log file and the debug output.
    QString written() const { return logFile() + '\n' + debugLines().join('\n'); }

    QList<OutboxMail> mailsTo(const QString& address) const {
        return testing::mailsTo(backend->folder(), address);
    }

    FakeIdentityProvider google;
    FakeBrowser browser;
    std::unique_ptr<TemporaryBackend> backend;
    std::unique_ptr<AppServicesFixture> services;
    RecordingServiceUi ui;
    std::unique_ptr<QWidget> window;

private:
    static QStringList& debugLines() {
        static QStringList lines;
        return lines;
    }
    static QtMessageHandler& previousHandler() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        debugLines() << message;
        if (previousHandler()) previousHandler()(type, context, message);
    }

    QTemporaryDir settingsDir_;
    QTemporaryDir logDir_;
};

}  // namespace testing
