#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/plugins/sign_in_plugin.h"

namespace plugins {

// Google's sign-in for installed applications (OAuth 2.0 with PKCE S256):
// the login page opens in the browser, which comes back to a loopback
// address of ours with a one-time code; the code and our verifier buy the
// tokens, and the access token buys the profile.
class GoogleInstalledAppFlow : public QObject {
    Q_OBJECT

public:
    struct Config {
        QString clientId;
        QString clientSecret;  // installed clients may have none
        QUrl authorizationEndpoint;
        QUrl tokenEndpoint;
        QUrl userInfoEndpoint;
        // How long the user has to finish in the browser.
        std::chrono::milliseconds timeLimit = std::chrono::minutes(5);
    };
    // Opens the login page; false when no browser could be started.
    using BrowserOpener = std::function<bool(const QUrl&)>;

    GoogleInstalledAppFlow(Config config, BrowserOpener openBrowser, QObject* parent = nullptr);
    ~GoogleInstalledAppFlow() override;

    // The picked account, or nothing when the user declined, cancel() was
    // called or the time ran out. Throws engine::SignInError otherwise.
    // A call while another runs cancels that one.
    QCoro::Task<std::optional<engine::GoogleAccount>> signIn();
    void cancel();

private:
    struct Run;
    static QCoro::Task<std::optional<engine::GoogleAccount>> authorize(std::shared_ptr<Run> run);

    Config config_;
    BrowserOpener openBrowser_;
    // The run in progress; the run itself belongs to its coroutine.
    std::weak_ptr<Run> run_;
};

}  // namespace plugins
