/*
 * Plays whole sign-ins over loopback sockets: the flow builds a login address, hands it to an
 * opener function, waits on its own local address for the browser to come back, trades the code
 * for tokens and reads the profile. The tests swap parts of that path, such as what the opener
 * does, the provider's answers, the time limit or an endpoint, and check the account or the error
 * code. They also check that the local address stops accepting connections and how many token
 * requests were made. Provider and browser are declared before the flow that uses them, so they
 * outlive it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include "plugins/sign_in/google_installed_app_flow.h"
#include "plugins/sign_in/pkce.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fake_identity_provider.h"
#include "tests/support/sign_in_errors.h"

using plugins::GoogleInstalledAppFlow;
using testing::FakeBrowser;
using testing::FakeIdentityProvider;

namespace {

// Returns a fresh copy, so a test can change one setting, such as the time limit or the token
// endpoint, and leave the provider as it is.
GoogleInstalledAppFlow::Config configFor(const FakeIdentityProvider& provider) {
    return {provider.clientId(), provider.clientSecret(), provider.authorizationEndpoint(),
            provider.tokenEndpoint(), provider.userInfoEndpoint()};
}

QString parameterOf(const QUrl& url, const QString& key) {
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

// The login address carries the flow's own loopback address as a parameter. The tests take it from
// there to visit it directly or to see whether it is still open.
QUrl redirectUriOf(const QUrl& authorizationUrl) {
    return QUrl(parameterOf(authorizationUrl, QStringLiteral("redirect_uri")));
}

bool acceptsConnections(const QUrl& url) {
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    // A refused connection gives false without using up the 2 seconds; the socket closes by itself
    // on return.
    return socket.waitForConnected(2000);
}

// A loopback port nobody listens on, for the test's lifetime: bound but not
// listening, so connections to it are refused and no other program on the
// machine can take it meanwhile (a port merely found free can be).
class ClosedPort {
public:
    ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port was zeroed with the rest of the structure, which asks the system to pick a free
        // one. Binding must come before getsockname, which then reads back the port chosen.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("no loopback port to hold closed");
        // The port is stored in network byte order and has to be turned round before it goes into
        // an address.
        port_ = ntohs(address.sin_port);
    }
    // The port stays reserved up to this point, so the object must live as long as the address
    // built from it is in use.
    ~ClosedPort() { ::close(socket_); }
    // A copy would close the same descriptor a second time.
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

struct HttpAnswer {
    // Stays 0 when no answer came in time, which no real HTTP status equals.
    int status = 0;
    QByteArray body;
    QUrl location;
};

// One request to the fake provider as any client could send it, redirects not followed.
HttpAnswer send(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray* form = nullptr) {
    // The request is a copy, so the caller's one stays unchanged. With automatic redirects the 302
    // and its Location, which the test reads, would be followed and lost.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = form ? network.post(request, *form) : network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished will not signal again, so waiting for it would run the
    // full 5 seconds.
    if (!reply->isFinished() && !finished.wait(5000)) return {};
    // Deletion is put off until the event loop runs again, so the reply can still be read in the
    // next statement.
    reply->deleteLater();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->header(QNetworkRequest::LocationHeader).toUrl()};
}

// How a sign-in can end without anybody signed in.
enum class Ending { Declined, Cancelled, TimeRanOut, FlowDestroyed };

// What breaks a sign-in.
enum class Fault { ForgedState, TokenEndpointDown, WrongClientSecret, NoBrowser, UnreadableProfile };

}  // namespace

// The installed-app sign-in against a loopback stand-in for Google that
// checks every step as Google does, with a browser that follows its redirects.
class GoogleSignInFlowTest : public QObject {
    Q_OBJECT

private slots:
    // The challenge is the SHA-256 of the verifier in the URL variant of Base64, without padding:
    // 32 bytes give 43 characters.
    void theChallengeIsTheSha256OfTheVerifier() {
        // The example of RFC 7636, appendix B.
        QCOMPARE(plugins::pkce::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

        const QByteArray verifier = plugins::pkce::newVerifier();
        // The standard allows 43 to 128 characters from the unreserved set, so 64 fits. Two calls
        // must differ, because a repeated verifier would protect nothing.
        QCOMPARE(verifier.size(), 64);
        static const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9._~-]+$"));
        QVERIFY(unreserved.match(QString::fromLatin1(verifier)).hasMatch());
        QVERIFY(plugins::pkce::newVerifier() != verifier);
    }

    void signsInWithTheAccountAndBothTokens_data() {
        QTest::addColumn<QString>("clientSecret");
        QTest::addColumn<bool>("strayVisitFirst");
        QTest::newRow("no client secret") << QString() << false;
        QTest::newRow("with a client secret") << QStringLiteral("desktop-secret") << false;
        // Browsers ask for icons too; such a visit must not end the wait.
        QTest::newRow("an icon request comes first") << QString() << true;
    }

    void signsInWithTheAccountAndBothTokens() {
        QFETCH(QString, clientSecret);
        QFETCH(bool, strayVisitFirst);
        FakeIdentityProvider provider(QStringLiteral("tavok-desktop.test"), clientSecret);
        FakeBrowser browser;
        GoogleInstalledAppFlow flow(configFor(provider), [&](const QUrl& url) {
            if (strayVisitFirst) {
                // Same host and port as the real return address but another path and no code. The
                // flow has to answer it and go on waiting for the real visit.
                QUrl icon = redirectUriOf(url);
                icon.setPath(QStringLiteral("/favicon.ico"));
                browser.open(icon);
            }
            return browser.open(url);
        });

        // The wait runs the event loop in which flow, browser and provider exchange their
        // requests, so all three advance on this one call.
        const std::optional<engine::GoogleAccount> account = testing::awaitTask(flow.signIn());

        QVERIFY(account);
        const QJsonObject profile = FakeIdentityProvider::defaultProfile();
        QCOMPARE(account->id, profile.value("sub").toString());
        QCOMPARE(account->email, profile.value("email").toString());
        QCOMPARE(account->displayName, profile.value("name").toString());
        QCOMPARE(account->photoUrl, profile.value("picture").toString());
        QVERIFY(account->credential.accessToken.startsWith("ya29."));
        QVERIFY(!account->credential.idToken.isEmpty());
        // The code is traded once, also in the row where the icon request came first.
        QCOMPARE(provider.tokenRequests(), 1);

        // The last address, because the icon visit may have been opened before it.
        const QUrl authorization = browser.openedUrls().constLast();
        QCOMPARE(parameterOf(authorization, "scope"), QStringLiteral("openid email profile"));
        // The account can be ready before the browser has finished loading the closing page, so
        // the page is waited for. After that the local address must be closed.
        QTRY_VERIFY(browser.lastPage().contains("You are signed in."));
        QVERIFY(!acceptsConnections(redirectUriOf(authorization)));
    }

    void theProviderTradesACodeOnlyForItsOwnVerifier_data() {
        QTest::addColumn<QString>("sentVerifier");
        QTest::addColumn<QString>("sentRedirect");
        QTest::addColumn<int>("status");
        QTest::newRow("its verifier") << QString() << QString() << 200;
        // 64 letters x have a valid length and alphabet, so what fails is the match with the
        // challenge and not the form of the verifier.
        QTest::newRow("another verifier") << QStringLiteral("x").repeated(64) << QString() << 400;
        QTest::newRow("another redirect address")
            << QString() << QStringLiteral("http://127.0.0.1:9/") << 400;
    }

    // The flow passes these checks above; here they are shown to refuse.
    void theProviderTradesACodeOnlyForItsOwnVerifier() {
        QFETCH(QString, sentVerifier);
        QFETCH(QString, sentRedirect);
        QFETCH(int, status);
        FakeIdentityProvider provider;
        QNetworkAccessManager network;
        const QByteArray verifier = plugins::pkce::newVerifier();
        // The redirect address needs a port but no listener: the code is read from the Location
        // header, and nobody visits the address.
        const ClosedPort closed;
        const QString redirect = QStringLiteral("http://127.0.0.1:%1/").arg(closed.port());

        QUrl authorize = provider.authorizationEndpoint();
        QUrlQuery query;
        query.addQueryItem("client_id", provider.clientId());
        query.addQueryItem("redirect_uri", redirect);
        query.addQueryItem("response_type", "code");
        query.addQueryItem("code_challenge", QString::fromLatin1(plugins::pkce::challengeOf(verifier)));
        query.addQueryItem("code_challenge_method", "S256");
        // The provider must hand the state back unchanged, which is how a client ties an answer to
        // its own request.
        query.addQueryItem("state", "s1");
        authorize.setQuery(query);
        const HttpAnswer sentBack = send(network, QNetworkRequest(authorize));
        QCOMPARE(sentBack.status, 302);
        QCOMPARE(parameterOf(sentBack.location, "state"), QStringLiteral("s1"));
        const QString code = parameterOf(sentBack.location, "code");
        QVERIFY(!code.isEmpty());

        QUrlQuery form;
        form.addQueryItem("grant_type", "authorization_code");
        form.addQueryItem("code", code);
        // An empty column means the right value is sent. Each failing row therefore changes one
        // field and leaves the others correct.
        form.addQueryItem("redirect_uri", sentRedirect.isEmpty() ? redirect : sentRedirect);
        form.addQueryItem("client_id", provider.clientId());
        form.addQueryItem("code_verifier",
                          sentVerifier.isEmpty() ? QString::fromLatin1(verifier) : sentVerifier);
        // Kept in a variable because the identical body is sent twice, the second time to show
        // that the code is spent.
        const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
        QNetworkRequest tokenRequest(provider.tokenEndpoint());
        tokenRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");

        const HttpAnswer traded = send(network, tokenRequest, &body);
        QCOMPARE(traded.status, status);
        const QJsonObject answer = QJsonDocument::fromJson(traded.body).object();
        if (status == 200)
            QVERIFY(!answer.value("access_token").toString().isEmpty());
        else
            QCOMPARE(answer.value("error").toString(), QStringLiteral("invalid_grant"));
        // A code is spent by its first use, whatever came of it.
        QCOMPARE(send(network, tokenRequest, &body).status, 400);
    }

    void endsWithNobodySignedIn_data() {
        QTest::addColumn<int>("ending");
        // The enum goes into the table as an int, a type Qt Test already knows, and is cast back
        // for comparison.
        QTest::newRow("the user declines") << int(Ending::Declined);
        QTest::newRow("cancel() while the browser is open") << int(Ending::Cancelled);
        QTest::newRow("the time runs out") << int(Ending::TimeRanOut);
        // As when the program closes with the login page still open.
        QTest::newRow("the flow object goes away") << int(Ending::FlowDestroyed);
    }

    void endsWithNobodySignedIn() {
        QFETCH(int, ending);
        FakeIdentityProvider provider;
        // The provider then answers the login with a refusal, so the browser returns to the flow
        // without a code.
        provider.setDenying(ending == int(Ending::Declined));
        FakeBrowser browser;
        GoogleInstalledAppFlow::Config config = configFor(provider);
        // Shortened to 200 milliseconds in this row alone, so the other rows cannot end by running
        // out of time.
        if (ending == int(Ending::TimeRanOut)) config.timeLimit = std::chrono::milliseconds(200);
        QList<QUrl> opened;
        auto flow = std::make_unique<GoogleInstalledAppFlow>(config, [&](const QUrl& url) {
            opened << url;
            // Only the declining user comes back; the others leave the browser open.
            return ending == int(Ending::Declined) ? browser.open(url) : true;
        });

        // The flow sits behind a pointer so that it can be destroyed while this task is still
        // held. The task must end by itself even then.
        QCoro::Task<std::optional<engine::GoogleAccount>> signIn = flow->signIn();
        if (ending == int(Ending::Cancelled)) flow->cancel();
        if (ending == int(Ending::FlowDestroyed)) flow.reset();

        // A task can be moved but not copied, so it is handed over here and not used again.
        QVERIFY(!testing::awaitTask(std::move(signIn)).has_value());
        QCOMPARE(provider.tokenRequests(), 0);
        // Cancelling and destroying come straight after signIn(), yet one address was opened: the
        // browser is called before signIn() returns its task.
        QCOMPARE(opened.size(), 1);
        // However the sign-in ended, its local address may not stay open.
        QVERIFY(!acceptsConnections(redirectUriOf(opened.first())));
        if (ending == int(Ending::Declined)) QTRY_VERIFY(browser.lastPage().contains("cancelled"));
    }

    // Both sign-ins start before either is awaited. The opener reports success for the first
    // without visiting it, so the first is still waiting when the second begins and can end only
    // by being replaced.
    void aSecondSignInTakesOverFromTheFirst() {
        FakeIdentityProvider provider;
        FakeBrowser browser;
        QList<QUrl> opened;
        GoogleInstalledAppFlow flow(configFor(provider), [&](const QUrl& url) {
            // The address is added before the size is tested, so the size is 1 during the first
            // call and 2 during the second.
            opened << url;
            // The user comes back only from the second login page.
            return opened.size() == 2 ? browser.open(url) : true;
        });

        QCoro::Task<std::optional<engine::GoogleAccount>> first = flow.signIn();
        QCoro::Task<std::optional<engine::GoogleAccount>> second = flow.signIn();

        QVERIFY(!testing::awaitTask(std::move(first)).has_value());
        // The first local address must be closed while the second sign-in goes on and still yields
        // its account.
        QVERIFY(!acceptsConnections(redirectUriOf(opened.first())));
        const std::optional<engine::GoogleAccount> account = testing::awaitTask(std::move(second));
        QVERIFY(account);
        QCOMPARE(account->email, FakeIdentityProvider::defaultProfile().value("email").toString());
    }

    void failsWithACode_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("code");
        QTest::newRow("the answer carries another state") << int(Fault::ForgedState) << "invalid-state";
        QTest::newRow("the token endpoint is down")
            << int(Fault::TokenEndpointDown) << "network-request-failed";
        QTest::newRow("the client secret is wrong") << int(Fault::WrongClientSecret) << "invalid-credential";
        QTest::newRow("no browser opens") << int(Fault::NoBrowser) << "browser-unavailable";
        QTest::newRow("the profile is not JSON") << int(Fault::UnreadableProfile) << "invalid-credential";
    }

    void failsWithACode() {
        QFETCH(int, fault);
        QFETCH(QString, code);
        // The provider is given a secret here; the row with the wrong secret depends on it having
        // one to compare.
        FakeIdentityProvider provider(QStringLiteral("tavok-desktop.test"), QStringLiteral("desktop-secret"));
        GoogleInstalledAppFlow::Config config = configFor(provider);
        if (fault == int(Fault::WrongClientSecret)) config.clientSecret = QStringLiteral("not-the-secret");
        const ClosedPort closed;
        // The held port refuses connections at once, so this row fails with a network error and
        // need not wait for a timeout.
        if (fault == int(Fault::TokenEndpointDown))
            config.tokenEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(closed.port()));
        if (fault == int(Fault::UnreadableProfile)) provider.setProfileBody("<html>Sign in again</html>");
        FakeBrowser browser;
        GoogleInstalledAppFlow flow(config, [&](const QUrl& url) {
            // False tells the flow that no browser could be opened. It has to fail then, since
            // nobody will ever come back to its address.
            if (fault == int(Fault::NoBrowser)) return false;
            if (fault != int(Fault::ForgedState)) return browser.open(url);
            // Someone else's answer reaches our loopback address first.
            QUrl forged = redirectUriOf(url);
            // The address is the real one but the state is not the one the flow sent. The code
            // must be turned down for that reason, before it is traded.
            forged.setQuery(QStringLiteral("code=4/stolen&state=guessed"));
            return browser.open(forged);
        });

        QCOMPARE(testing::signInFailureOf(flow.signIn()), code);
        // With no browser there is no page to look at. In the other rows the user must be told of
        // the failure, and the page may load after the task has failed.
        if (fault != int(Fault::NoBrowser)) QTRY_VERIFY(browser.lastPage().contains("did not succeed"));
        // No token request at all shows that the state is checked before the code is used.
        if (fault == int(Fault::ForgedState)) QCOMPARE(provider.tokenRequests(), 0);
    }
};

// The fake browser needs no widgets, so a core application with an event loop is enough.
QTEST_GUILESS_MAIN(GoogleSignInFlowTest)
#include "tst_google_sign_in_flow.moc"
