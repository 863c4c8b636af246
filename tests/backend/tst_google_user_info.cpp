/*
 * Runs GoogleUserInfo::fetch against a FakeIdentityProvider and checks both the profile it reads
 * and the way it refuses. Each test starts its own provider, points a GoogleUserInfo at the
 * endpoint and fetches with a token that was issued there or made up. The data-driven tests take
 * their rows from the _data slot of the same name, which Qt Test calls first. Refusals arrive as
 * an AccountError, which refusalOf turns into a code and a message to compare.
 */
#include <QJsonObject>
#include <QtTest>
#include <memory>

#include "backend/accounts/account_error.h"
#include "backend/accounts/google_user_info.h"
#include "tests/support/fake_identity_provider.h"

using backend::AccountError;
using backend::GoogleUserInfo;
using testing::FakeIdentityProvider;

namespace {

// The code and message of the refusal; an empty code when the profile was read.
std::pair<QString, QString> refusalOf(const GoogleUserInfo& userInfo, const QString& token) {
    // Only AccountError is caught, so another kind of exception does not pass for a refusal. A
    // successful fetch gives the empty code, which matches no row of refuses_data.
    try {
        userInfo.fetch(token);
    } catch (const AccountError& error) {
        return {error.code(), error.message()};
    }
    return {};
}

// How refuses gets its token; the rows store it as an int and refuses compares with the same cast.
enum class Token { Issued, Unknown, WithLineBreak };

}  // namespace

// The back end's own check of a Google access token: it asks Google (here
// the loopback stand-in) who holds it.
class GoogleUserInfoTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheProfileOfTheTokenHolder() {
        FakeIdentityProvider provider;
        const backend::GoogleProfile profile =
            GoogleUserInfo(provider.userInfoEndpoint().toString()).fetch(provider.issueAccessToken());

        QCOMPARE(profile.subject, QStringLiteral("108204971650329584117"));
        QCOMPARE(profile.email, QStringLiteral("amina.benali@example.dz"));
        QVERIFY(profile.emailVerified);
        QCOMPARE(profile.name, QStringLiteral("Amina Benali"));
        QCOMPARE(profile.givenName, QStringLiteral("Amina"));
        QCOMPARE(profile.familyName, QStringLiteral("Benali"));
        QCOMPARE(profile.picture, QStringLiteral("https://example.dz/amina.png"));
    }

    void readsTheVerifiedFlagInBothForms_data() {
        QTest::addColumn<QJsonValue>("flag");
        QTest::addColumn<bool>("verified");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("the text true") << QJsonValue("true") << true;
        QTest::newRow("the text false") << QJsonValue("false") << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void readsTheVerifiedFlagInBothForms() {
        QFETCH(QJsonValue, flag);
        QFETCH(bool, verified);
        FakeIdentityProvider provider;
        QJsonObject profile = FakeIdentityProvider::defaultProfile();
        profile.remove("email_verified");
        // An Undefined flag stands for a profile without the field, so the key removed above stays
        // out.
        if (!flag.isUndefined()) profile.insert("email_verified", flag);
        provider.setProfile(profile);

        const GoogleUserInfo userInfo(provider.userInfoEndpoint().toString());
        QCOMPARE(userInfo.fetch(provider.issueAccessToken()).emailVerified, verified);
    }

    void refuses_data() {
        QTest::addColumn<int>("token");
        QTest::addColumn<QByteArray>("profileBody");
        QTest::addColumn<bool>("providerDown");
        QTest::addColumn<QString>("code");
        QTest::newRow("a token Google does not know")
            << int(Token::Unknown) << QByteArray() << false << "invalid-credential";
        QTest::newRow("a token that would split the header")
            << int(Token::WithLineBreak) << QByteArray() << false << "invalid-credential";
        // This row and the next use an issued token, so the refusal has to come from the body.
        QTest::newRow("an answer that is not JSON")
            << int(Token::Issued) << QByteArray("<html>Sorry</html>") << false << "invalid-credential";
        QTest::newRow("a profile without its id")
            << int(Token::Issued) << QByteArray(R"({"email": "amina.benali@example.dz"})") << false
            << "invalid-credential";
        // The token is unknown here too, yet the network code is expected: with no answer, nothing
        // has judged the token.
        QTest::newRow("Google out of reach")
            << int(Token::Unknown) << QByteArray() << true << "network-request-failed";
    }

    void refuses() {
        QFETCH(int, token);
        QFETCH(QByteArray, profileBody);
        QFETCH(bool, providerDown);
        QFETCH(QString, code);
        auto provider = std::make_unique<FakeIdentityProvider>();
        if (!profileBody.isEmpty()) provider->setProfileBody(profileBody);
        QString accessToken = QStringLiteral("ya29.never-issued");
        if (token == int(Token::Issued)) accessToken = provider->issueAccessToken();
        // A CR LF in a header value would end that header and begin another, here X-Extra.
        if (token == int(Token::WithLineBreak)) accessToken = provider->issueAccessToken() + "\r\nX-Extra: 1";
        const GoogleUserInfo userInfo(provider->userInfoEndpoint().toString());
        // The provider goes only after it has given its token and endpoint, both kept as strings
        // by now.
        if (providerDown) provider.reset();

        const auto [refusal, message] = refusalOf(userInfo, accessToken);
        QCOMPARE(refusal, code);
        QVERIFY(!message.contains(accessToken));
    }
};

QTEST_GUILESS_MAIN(GoogleUserInfoTest)
#include "tst_google_user_info.moc"
