/*
 * Plays the authorization code flow with PKCE over local HTTP. authorize() checks the request and
 * files a grant under a random code, token() spends that code and compares the request with the
 * grant, and userInfo() gives the profile to the holder of an issued token. A code has to come
 * from authorize() before token() accepts it, while issueAccessToken() skips both steps. The
 * grants, tokens, profile and denying switch are shared with the test's thread under mutex_, and
 * the request counter is atomic so that it can be read without the lock.
 */
#include "tests/support/fake_identity_provider.h"

#include <httplib.h>

#include "backend/http_server_thread.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <stdexcept>

namespace testing {

namespace {

constexpr auto jsonType = "application/json";

// Six 32-bit words are 24 random bytes, which become 48 hex digits after the prefix.
QString randomToken(const char* prefix) {
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(prefix) +
           QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// A parameter that is missing reads as an empty string, so it fails the comparisons in authorize()
// just as a wrong one does.
QString parameter(const httplib::Request& req, const char* key) {
    return QString::fromStdString(req.get_param_value(key));
}

// A form body: percent-encoded pairs, "+" standing for a space.
QUrlQuery formOf(const std::string& body) {
    // QUrlQuery leaves "+" as it is, so it is replaced before parsing. A real plus sign arrives as
    // %2B and is untouched: "a+b%2Bc" becomes "a%20b%2Bc", which decodes to "a b+c".
    QString text = QString::fromStdString(body);
    text.replace(QLatin1Char('+'), QStringLiteral("%20"));
    return QUrlQuery(text);
}

void refuse(httplib::Response& res, int status, const QString& error, const QString& description) {
    res.status = status;
    const QJsonObject body{{"error", error}, {"error_description", description}};
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), jsonType);
}

// Where the browser goes next: the redirect address with the answer added.
std::string locationOf(const QString& redirectUri, const QList<std::pair<QString, QString>>& answer) {
    // Encoding keeps reserved characters from breaking the query: a code that starts with "4/"
    // travels as "4%2F".
    QByteArrayList pairs;
    for (const auto& [key, value] : answer)
        pairs << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    const char separator = redirectUri.contains(QLatin1Char('?')) ? '&' : '?';
    return (redirectUri.toUtf8() + separator + pairs.join('&')).toStdString();
}

}  // namespace

QJsonObject FakeIdentityProvider::defaultProfile() {
    return {{"sub", "108204971650329584117"},
            {"email", "amina.benali@example.dz"},
            {"email_verified", true},
            {"name", "Amina Benali"},
            {"given_name", "Amina"},
            {"family_name", "Benali"},
            {"picture", "https://example.dz/amina.png"}};
}

FakeIdentityProvider::FakeIdentityProvider(QString clientId, QString clientSecret)
    : clientId_(std::move(clientId)),
      clientSecret_(std::move(clientSecret)),
      profileBody_(QJsonDocument(defaultProfile()).toJson(QJsonDocument::Compact)),
      server_(std::make_unique<httplib::Server>()) {
    // The routes are in place before the serving thread starts, so the first request already finds
    // them.
    server_->Get("/authorize",
                 [this](const httplib::Request& req, httplib::Response& res) { authorize(req, res); });
    server_->Post("/token", [this](const httplib::Request& req, httplib::Response& res) { token(req, res); });
    server_->Get("/userinfo",
                 [this](const httplib::Request& req, httplib::Response& res) { userInfo(req, res); });

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fake identity provider cannot listen on 127.0.0.1");
    serving_ = std::make_unique<backend::HttpServerThread>(*server_);
}

FakeIdentityProvider::~FakeIdentityProvider() {
    serving_->stop();
}

void FakeIdentityProvider::setProfile(const QJsonObject& profile) {
    // The lock is taken in setProfileBody(); taking it here too would deadlock.
    setProfileBody(QJsonDocument(profile).toJson(QJsonDocument::Compact));
}

void FakeIdentityProvider::setProfileBody(const QByteArray& body) {
    const std::lock_guard lock(mutex_);
    profileBody_ = body;
}

void FakeIdentityProvider::setDenying(bool denying) {
    const std::lock_guard lock(mutex_);
    denying_ = denying;
}

QString FakeIdentityProvider::issueAccessToken() {
    // The token is made before locking, and once it is in the set userInfo() accepts it like one
    // traded for a code.
    const QString token = randomToken("ya29.");
    const std::lock_guard lock(mutex_);
    accessTokens_.insert(token);
    return token;
}

QUrl FakeIdentityProvider::endpoint(const char* path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path)));
}

void FakeIdentityProvider::authorize(const httplib::Request& req, httplib::Response& res) {
    const QString redirectUri = parameter(req, "redirect_uri");
    // Strict parsing turns a malformed address into an invalid URL with no scheme, which the
    // redirect check below refuses.
    const QUrl redirect(redirectUri, QUrl::StrictMode);
    const QString challenge = parameter(req, "code_challenge");
    // These refusals answer with a JSON error instead of a redirect, and they return before a
    // grant is stored.
    if (parameter(req, "client_id") != clientId_)
        return refuse(res, 400, "invalid_client", "Unknown client.");
    if (parameter(req, "response_type") != QLatin1String("code"))
        return refuse(res, 400, "unsupported_response_type", "Only the code flow is offered.");
    // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits a character that takes 43 characters
    // without padding. A challenge of another length could not match what token() computes.
    if (parameter(req, "code_challenge_method") != QLatin1String("S256") || challenge.size() != 43)
        return refuse(res, 400, "invalid_request", "An S256 code challenge is required.");
    // QUrl::port() gives -1 when the address names no port, so the port has to be explicit.
    if (redirect.scheme() != QLatin1String("http") || redirect.host() != QLatin1String("127.0.0.1") ||
        redirect.port() <= 0)
        return refuse(res, 400, "invalid_request", "Installed apps come back to http://127.0.0.1:<port>.");

    // The state goes back unchanged with a code and with a denial alike, so the client can tie
    // either answer to its request.
    const QString state = parameter(req, "state");
    const std::lock_guard lock(mutex_);
    res.status = 302;
    if (denying_) {
        res.set_header("Location", locationOf(redirectUri, {{"error", "access_denied"}, {"state", state}}));
        return;
    }
    const QString code = randomToken("4/");
    // The redirect address is kept as the raw text received, because token() compares it as text
    // and not as a parsed URL.
    grants_.insert(code, Grant{clientId_, redirectUri, challenge});
    res.set_header("Location", locationOf(redirectUri, {{"code", code}, {"state", state}}));
}

void FakeIdentityProvider::token(const httplib::Request& req, httplib::Response& res) {
    ++tokenRequests_;
    const QUrlQuery form = formOf(req.body);
    const auto field = [&form](const char* key) {
        return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    if (field("grant_type") != QLatin1String("authorization_code"))
        return refuse(res, 400, "unsupported_grant_type", "Only authorization codes are traded here.");

    // The lock is held from the lookup to the end, so two requests with the same code cannot both
    // find it unspent, and the iterator stays valid while its grant is read.
    const std::lock_guard lock(mutex_);
    const auto grant = grants_.find(field("code"));
    if (grant == grants_.end() || grant->spent)
        return refuse(res, 400, "invalid_grant", "The code is unknown or was already used.");
    // A code is good for one attempt, right or wrong, so verifiers cannot be guessed.
    grant->spent = true;
    if (field("client_id") != grant->clientId || field("client_secret") != clientSecret_)
        return refuse(res, 401, "invalid_client", "The client is not the one the code was given to.");
    if (field("redirect_uri") != grant->redirectUri)
        return refuse(res, 400, "invalid_grant", "The redirect address differs from the authorization's.");
    // The challenge is recomputed from the verifier in the form the client sent it earlier: the
    // SHA-256 digest in URL-safe base64 without the trailing "=".
    const QByteArray challenge =
        QCryptographicHash::hash(field("code_verifier").toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (QString::fromLatin1(challenge) != grant->challenge)
        return refuse(res, 400, "invalid_grant", "The code verifier does not match the code challenge.");

    const QString accessToken = randomToken("ya29.");
    // Only the access token is remembered. The id_token is a random string after a prefix, with no
    // claims to read in it.
    accessTokens_.insert(accessToken);
    const QJsonObject body{{"access_token", accessToken},
                           {"id_token", randomToken("eyJ.")},
                           {"token_type", "Bearer"},
                           {"expires_in", 3600}};
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), jsonType);
}

void FakeIdentityProvider::userInfo(const httplib::Request& req, httplib::Response& res) {
    static const std::string scheme = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    // The scheme must stand at the very start with this exact case. Otherwise the token is empty,
    // which is not in the set because issued tokens carry a prefix.
    const QString token =
        header.rfind(scheme, 0) == 0 ? QString::fromStdString(header.substr(scheme.size())) : QString();
    const std::lock_guard lock(mutex_);
    if (!accessTokens_.contains(token)) return refuse(res, 401, "invalid_token", "Unknown access token.");
    res.set_content(profileBody_.toStdString(), jsonType);
}

}  // namespace testing
