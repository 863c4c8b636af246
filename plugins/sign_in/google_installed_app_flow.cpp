/*
 * Signs a user in with Google through the system browser and returns the account, or nothing after
 * a cancel, a refusal by the user or a timeout. signIn() creates a Run and hands it to
 * authorize(), which listens on a loopback port, opens the login page and waits for the redirect.
 * The code from the redirect then goes through exchangeCode() for the tokens and fetchAccount()
 * for the profile. The coroutine owns the Run and the flow object holds a weak pointer, so
 * cancel() works by a flag, the listener and the pending reply, not by destroying the Run.
 */
#include "plugins/sign_in/google_installed_app_flow.h"

#include <qcoro/qcorosignal.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <utility>

#include "plugins/sign_in/loopback_redirect_listener.h"
#include "plugins/sign_in/pkce.h"

namespace plugins {

using engine::GoogleAccount;
using engine::GoogleCredential;
using engine::SignInError;

namespace {

const QString signedInSentence =
    QStringLiteral("You are signed in. You can close this window and return to Tavok Quilm.");
// Shown after cancel(), when the time runs out and when the answer carries an error.
const QString cancelledSentence =
    QStringLiteral("The sign-in was cancelled. You can close this window and return to Tavok Quilm.");
const QString failedSentence = QStringLiteral(
    "The sign-in did not succeed. You can close this window, return to Tavok Quilm and try again.");

// 30 seconds, for the token request and the profile request separately; the time the user spends
// in the browser is limited by Config::timeLimit instead.
constexpr int requestTimeLimitMs = 30 * 1000;

using Parameters = QList<std::pair<QString, QString>>;

// Every key and value percent-encoded, so "+", "&" and "=" in a value stay themselves.
QByteArray formEncoded(const Parameters& parameters) {
    // For example {"scope", "openid email profile"} becomes scope=openid%20email%20profile, and a
    // value "a+b" becomes a%2Bb.
    QByteArrayList pairs;
    for (const auto& [key, value] : parameters)
        pairs << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    return pairs.join('&');
}

// Adds our parameters to the endpoint. A query it already has is kept in front: with "x=1" the
// result is "x=1&client_id=...".
QUrl authorizationUrl(const GoogleInstalledAppFlow::Config& config, const QString& redirectUri,
                      const QByteArray& challenge, const QString& state) {
    const QByteArray ours = formEncoded({{"client_id", config.clientId},
                                         {"redirect_uri", redirectUri},
                                         {"response_type", "code"},
                                         {"scope", "openid email profile"},
                                         {"code_challenge", QString::fromLatin1(challenge)},
                                         {"code_challenge_method", "S256"},
                                         {"state", state}});
    QUrl url = config.authorizationEndpoint;
    const QString existing = url.query(QUrl::FullyEncoded);
    // Both halves are percent-encoded by now, so the query is set as encoded text; setting it as
    // decoded text would turn each "%" into "%25".
    url.setQuery(existing.isEmpty() ? QString::fromLatin1(ours) : existing + '&' + QString::fromLatin1(ours),
                 QUrl::StrictMode);
    return url;
}

// An HTTP error is an answer too: its status and body go back to the caller, who decides. send()
// throws when no status arrived at all.
struct HttpAnswer {
    int status = 0;
    QJsonObject body;  // empty when the body is not a JSON object
};

}  // namespace

// One sign-in: everything it needs lives here, owned by its coroutine, so a
// cancelled run can still wind down after the flow object has moved on.
struct GoogleInstalledAppFlow::Run {
    Run(Config config, BrowserOpener openBrowser)
        : config(std::move(config)), openBrowser(std::move(openBrowser)) {}

    void cancel() {
        // Set before the listener and the reply are touched, because ending either of them lets
        // the coroutine go on, and it reads this flag to tell a cancel from a failure.
        cancelled = true;
        listener.finish(cancelledSentence);
        // Aborting finishes the reply at once; let the coroutine see that on the next loop turn.
        if (pending) QMetaObject::invokeMethod(pending, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    // Waits for the reply; nothing when the run was cancelled meanwhile.
    QCoro::Task<std::optional<HttpAnswer>> send(QNetworkReply* reply) {
        // Lets cancel() reach the reply. The QPointer turns null once the reply is deleted, so a
        // late cancel finds nothing to abort.
        pending = reply;
        // A reply that has already finished does not emit finished() again, and waiting for it
        // would never end.
        if (!reply->isFinished()) {
            auto finished = qCoro(reply, &QNetworkReply::finished);
            co_await std::move(finished);
        }
        // Deletion waits for the event loop, and nothing below suspends, so the reply can still be
        // read here.
        reply->deleteLater();
        // Comes before the status check: an aborted reply may have no status either and would be
        // reported as a network failure.
        if (cancelled) co_return std::nullopt;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            throw SignInError(QStringLiteral("network-request-failed"),
                              QStringLiteral("The Google sign-in service could not be reached."));
        co_return HttpAnswer{status.toInt(), QJsonDocument::fromJson(reply->readAll()).object()};
    }

    QNetworkRequest requestTo(const QUrl& url) const {
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "application/json");
        // Without a limit a silent server would keep the coroutine, and the browser page held by
        // the listener, waiting.
        request.setTransferTimeout(requestTimeLimitMs);
        return request;
    }

    // Trades the one-time code and our verifier for the tokens.
    QCoro::Task<std::optional<GoogleCredential>> exchangeCode(QString code, QString redirectUri,
                                                              QByteArray verifier) {
        // The redirect address must be the same text that went into the login page's URL, so
        // authorize() passes the one string to both.
        Parameters form{{"grant_type", "authorization_code"},
                        {"code", code},
                        {"redirect_uri", redirectUri},
                        {"client_id", config.clientId}};
        if (!config.clientSecret.isEmpty()) form.append({"client_secret", config.clientSecret});
        form.append({"code_verifier", QString::fromLatin1(verifier)});

        QNetworkRequest request = requestTo(config.tokenEndpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        auto sending = send(network.post(request, formEncoded(form)));
        const std::optional<HttpAnswer> answer = co_await std::move(sending);
        if (!answer) co_return std::nullopt;

        // Integer division keeps the hundreds: 204 gives 2 and passes, 400 gives 4 and is refused
        // with the server's description if there is one.
        if (answer->status / 100 != 2) {
            const QString description = answer->body.value("error_description").toString();
            throw SignInError(
                QStringLiteral("invalid-credential"),
                description.isEmpty() ? QStringLiteral("Google refused the sign-in.") : description);
        }
        // A field that is missing or not a string reads as empty. An empty identity token is let
        // through, an empty access token is not.
        GoogleCredential credential{answer->body.value("access_token").toString(),
                                    answer->body.value("id_token").toString()};
        if (credential.accessToken.isEmpty())
            throw SignInError(QStringLiteral("invalid-credential"),
                              QStringLiteral("Google's answer to the sign-in held no access token."));
        co_return credential;
    }

    // Asks who holds the access token.
    QCoro::Task<std::optional<GoogleAccount>> fetchAccount(GoogleCredential credential) {
        QNetworkRequest request = requestTo(config.userInfoEndpoint);
        request.setRawHeader("Authorization", "Bearer " + credential.accessToken.toUtf8());
        auto sending = send(network.get(request));
        const std::optional<HttpAnswer> answer = co_await std::move(sending);
        if (!answer) co_return std::nullopt;

        // The subject identifies the account, so an answer without it is refused even with status
        // 200; email, name and picture may be empty.
        const QString subject = answer->body.value("sub").toString();
        if (answer->status / 100 != 2 || subject.isEmpty())
            throw SignInError(QStringLiteral("invalid-credential"),
                              QStringLiteral("The Google sign-in could not be verified."));
        co_return GoogleAccount{subject, answer->body.value("email").toString(),
                                answer->body.value("name").toString(),
                                answer->body.value("picture").toString(), std::move(credential)};
    }

    const Config config;
    const BrowserOpener openBrowser;
    // Lives as long as the Run, so the browser can still be answered after the token and profile
    // requests.
    LoopbackRedirectListener listener;
    QNetworkAccessManager network;
    QTimer deadline;
    QPointer<QNetworkReply> pending;
    bool cancelled = false;
};

GoogleInstalledAppFlow::GoogleInstalledAppFlow(Config config, BrowserOpener openBrowser, QObject* parent)
    : QObject(parent), config_(std::move(config)), openBrowser_(std::move(openBrowser)) {}

// The coroutine may outlive this object: it holds the Run itself and authorize() is static, so it
// does not touch the flow's members.
GoogleInstalledAppFlow::~GoogleInstalledAppFlow() {
    cancel();
}

QCoro::Task<std::optional<GoogleAccount>> GoogleInstalledAppFlow::signIn() {
    cancel();
    auto run = std::make_shared<Run>(config_, openBrowser_);
    // Set before authorize() is called, because a QCoro task starts running at once: a cancel()
    // from inside the browser opener must already find this run.
    run_ = run;
    return authorize(std::move(run));
}

void GoogleInstalledAppFlow::cancel() {
    // The locked pointer keeps the Run alive through cancel(), even if its coroutine ends
    // meanwhile. It is null when the run is already over.
    if (const auto run = run_.lock()) run->cancel();
    run_.reset();
}

QCoro::Task<std::optional<GoogleAccount>> GoogleInstalledAppFlow::authorize(std::shared_ptr<Run> run) {
    LoopbackRedirectListener& listener = run->listener;
    if (!listener.listen())
        throw SignInError(QStringLiteral("network-request-failed"),
                          QStringLiteral("The sign-in could not open a local port for the browser."));
    // The verifier stays in this coroutine until the exchange; the login page gets its hash alone.
    // The state is a separate random text that ties the redirect to this run.
    const QByteArray verifier = pkce::newVerifier();
    const QString state = QString::fromLatin1(pkce::randomText(32));
    const QString redirectUri = listener.redirectUri().toString();

    // Running out of time ends the wait without a redirect, which is returned as nothing and not
    // as an error. An answer that came first wins.
    QObject::connect(&run->deadline, &QTimer::timeout, &listener, [&listener] {
        if (listener.waiting()) listener.finish(cancelledSentence);
    });
    run->deadline.setSingleShot(true);
    run->deadline.start(run->config.timeLimit);

    if (!run->openBrowser(authorizationUrl(run->config, redirectUri, pkce::challengeOf(verifier), state))) {
        // Closes the port and ends the wait; this path lies outside the try block below, which
        // does the same for later failures.
        listener.finish(failedSentence);
        throw SignInError(QStringLiteral("browser-unavailable"),
                          QStringLiteral("The browser could not be opened."));
    }
    // A cancel() during the opener has already emitted ended(), and waiting for it now would never
    // finish.
    if (listener.waiting()) {
        auto ended = qCoro(&listener, &LoopbackRedirectListener::ended);
        co_await std::move(ended);
    }
    // The limit is for the user's part; the requests that follow have their own.
    run->deadline.stop();
    // Cancelled or out of time: finish() has told the browser already.
    if (run->cancelled || !listener.redirect()) co_return std::nullopt;

    try {
        // A reference into the listener, valid across the waits below because the Run is held by
        // this coroutine.
        const QUrlQuery& answer = *listener.redirect();
        // Checked before the error and the code are looked at, so an answer with a missing or
        // different state can neither decline nor complete this sign-in.
        if (answer.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
            throw SignInError(QStringLiteral("invalid-state"),
                              QStringLiteral("The answer did not come from this sign-in."));
        // The user declined (or Google gave up): nobody is signed in.
        if (answer.hasQueryItem(QStringLiteral("error"))) {
            listener.finish(cancelledSentence);
            co_return std::nullopt;
        }
        const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (code.isEmpty())
            throw SignInError(QStringLiteral("invalid-credential"),
                              QStringLiteral("Google's answer to the sign-in held no code."));

        auto exchanging = run->exchangeCode(code, redirectUri, verifier);
        const std::optional<GoogleCredential> credential = co_await std::move(exchanging);
        // Nothing here means the run was cancelled, and cancel() has already given the browser its
        // page.
        if (!credential) co_return std::nullopt;
        auto fetching = run->fetchAccount(*credential);
        std::optional<GoogleAccount> account = co_await std::move(fetching);
        if (account) listener.finish(signedInSentence);
        co_return account;
    } catch (const SignInError&) {
        // The browser is still held at this point, so its page can report the failure before the
        // error goes on to the caller.
        listener.finish(failedSentence);
        throw;
    }
}

}  // namespace plugins
