/*
 * Drives the sign-in service through sign-up, sign-in, linking, password changes and deletion, and
 * compares what its streams show with the stored profile documents, the sign-in bridge's account
 * and the mails in the outbox. Tests await an operation's task and then, where a stream follows
 * later, wait for the stream as well. The Google and browser fakes, the start link, the deployment
 * settings and the recording UI outlive a single test, so cleanup() clears what tests put there,
 * addresses come from a running number, and focus counts are compared by difference.
 */
#include <QUrlQuery>
#include <QtTest>

#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/local_settings.h"
#include "engine/plugins/backend_core_plugin.h"
#include "engine/plugins/deep_links_plugin.h"
#include "engine/values/field_value.h"
#include "engine/values/timestamp.h"
#include "interceptors/auth_token_type.h"
#include "models/firebase_user_exist_exception.h"
#include "models/no_firebase_user_exception.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fake_identity_provider.h"
#include "tests/support/outbox.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"
#include "utils/platform_plugins.h"

namespace {

const QString kPassword = QStringLiteral("a-Passw0rd-1");
// It already has a query, so tests can append further items with "&".
const QString kListing = QStringLiteral("https://play.google.com/store/apps/details?id=com.nuvra.tavok");

// Plays the link the program was started with. A test sets it before the sign-up that should read
// it; left unset, the program was started without one.
class StartLink : public engine::DeepLinksPlugin {
public:
    std::optional<QString> link;
    std::optional<QString> initialLink() const override { return link; }
    engine::Stream<QString> links() const override { return {}; }
};

// Answers as a core that is already initialized and has no functions address; the services get
// theirs from the temporary back end in init(). Tests fill in the settings they need, such as the
// site's address for the reset mail.
class Deployment : public engine::BackendCorePlugin {
public:
    QMap<QString, QString> settings;
    QCoro::Task<> initializeApp(engine::BackendOptions) override { co_return; }
    bool isInitialized() const override { return true; }
    QString functionsBaseUrl() const override { return {}; }
    QMap<QString, QString> deploymentSettings() const override { return settings; }
};

// The text a failed operation gives the screens: the code of a sign-in
// refusal, the message of the e-mail checks' exceptions, or what() of the rest.
QString failureOf(QCoro::Task<> task) {
    try {
        // The first matching handler wins, so the specific types stand before std::exception. The
        // other way round, a refusal derived from it would give its what() text instead of a code
        // such as "wrong-password".
        testing::awaitTask(std::move(task));
    } catch (const engine::SignInError& error) {
        return error.code();
    } catch (const NoFirebaseUserException& error) {
        return error.message();
    } catch (const FirebaseUserExistException& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    // Success gives an empty text, so a test that expects a code also fails when the operation
    // unexpectedly works.
    return {};
}

using Mail = testing::OutboxMail;

}  // namespace

// The sign-in service on a whole temporary back end, with Google's endpoints
// played on loopback. Each test has a back end, local settings and app
// services of its own.
class AuthServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    // Declared before backend_, which is built with the fakes' endpoints and browser opener, so
    // both outlive it.
    testing::FakeIdentityProvider google_;
    testing::FakeBrowser browser_;
    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    StartLink startLink_;
    Deployment deployment_;
    testing::RecordingServiceUi ui_;
    int nextAddress_ = 0;

    QString newEmail() { return QStringLiteral("user%1@example.dz").arg(++nextAddress_); }

    // The same bridge that init() installs as a platform plugin, so tests see the account the
    // service works on.
    plugins::SignInBridge& bridge() { return backend_->device().signIn(); }

    // The stored document as the back end holds it, read past the access rules.
    QVariantMap storedUser(const QString& uid) {
        backend::SqliteDocumentStore store(backend_->documentsFile());
        const auto stored = store.get("users/" + uid);
        // A missing document gives an empty map. Its values are invalid variants, which differ
        // from QVariant(false), so a comparison with false does not pass for an absent profile.
        return stored ? backend::ValueCodec::decodeDocument(stored->data) : QVariantMap();
    }
    // Writes into the back end's file directly, so a profile can exist without an account of that
    // uid.
    void storeUser(const QString& uid, const QVariantMap& fields) {
        backend::SqliteDocumentStore store(backend_->documentsFile());
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Set, "users/" + uid, fields});
        store.commit(batch);
    }

    QList<Mail> mailsTo(const QString& address) const {
        return testing::mailsTo(backend_->folder(), address);
    }

    // Waits until the profile stream shows the given account's document.
    std::optional<User> userOnceShown(const QString& uid) {
        const auto shown = [&] {
            // There are two layers: no value yet, and a value that says nobody is signed in.
            // value_or() folds both into no user.
            const auto user = AuthService::userStream().value().value_or(std::nullopt);
            return user && user->uid == uid;
        };
        // Runs the event loop while it waits, up to Qt's default of five seconds. After that the
        // caller gets nothing, which is why callers check the result before they use it.
        if (!QTest::qWaitFor(shown)) return std::nullopt;
        return AuthService::userStream().value().value_or(std::nullopt);
    }

    // The streams hold a value, and it says nobody is signed in.
    static bool profileIsAbsent() {
        // A stream without a value gives false here, so waiting for this also waits until the
        // stream has spoken.
        const auto value = AuthService::userStream().value();
        return value && !*value;
    }
    static bool accountIsAbsent() {
        const auto value = AuthService::firebaseUserStream().value();
        return value && !*value;
    }

    // Empty when nobody is signed in and also before the stream's first value. It reads the
    // stream, which can follow the bridge's account a little later; tests that depend on such a
    // change wait with QTRY_COMPARE.
    QString signedInUid() const {
        const auto account = AuthService::firebaseUserStream().value().value_or(std::nullopt);
        return account ? account->uid : QString();
    }

private slots:
    void init() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(settingsDir_->isValid());
        // A settings file for this test alone, so a store id chosen in one test does not reach the
        // next.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_->filePath("settings.ini")));
        backend_ = std::make_unique<testing::TemporaryBackend>(
            testing::GoogleEndpoints{google_.clientSecret(), google_.authorizationEndpoint(),
                                     google_.tokenEndpoint(), google_.userInfoEndpoint(), browser_.opener()});
        services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
        // Registered before any test starts a Google sign-in, with the client id the fake provider
        // knows.
        testing::awaitTask(bridge().registerGoogleProvider(google_.clientId()));
        // The entries go by position, so a plugin that is left out needs its nullptr to keep the
        // later ones in their places.
        PlatformPlugins::install({&startLink_, &deployment_, &backend_->device().database(), nullptr,
                                  &bridge(), nullptr, &backend_->device().files()});
        // Nobody is signed in yet: both streams say so.
        QTRY_VERIFY(AuthService::userStream().hasValue());
        QVERIFY(profileIsAbsent());
    }

    void cleanup() {
        // A link left here would be read by the next test's sign-up and could bring it an
        // invitation.
        startLink_.link.reset();
        deployment_.settings.clear();
        testing::awaitTask(bridge().googleSignOut());
        testing::awaitTask(bridge().signOut());
        // The services must have taken in the sign-out before they are ended in the next step.
        QTRY_VERIFY(profileIsAbsent());
        // The services end first, then the plugins are withdrawn, and the back end whose database,
        // bridge and files those plugins were goes last.
        services_.reset();
        PlatformPlugins::install({});
        backend_.reset();
        settingsDir_.reset();
    }

    // A hand-made link without the back end's token invites nobody.
    void aLinkWithoutItsTokenInvitesNobody() {
        // The JSON is percent-encoded, since its quotes and braces cannot stand in a query as they
        // are. The item has the form used in the next test; the missing inviteToken is the
        // difference.
        startLink_.link = kListing + "&invite=" + QUrl::toPercentEncoding(R"({"store-7":"owner"})");
        const QString email = newEmail();
        testing::awaitTask(AuthService::emailSignUp(email, "Nadia", "Kaci", kPassword, "+213555123456"));
        const auto user = userOnceShown(signedInUid());
        QVERIFY(user);
        QVERIFY(user->invites.empty());
    }

    void emailSignUpStoresTheFormsProfile() {
        startLink_.link =
            kListing + "&inviteToken=dG9rZW4&invite=" + QUrl::toPercentEncoding(R"({"store-7":"manager"})");
        const QString email = newEmail();
        // The recorder counts on through the tests, so the check at the end compares with this
        // number and not with zero.
        const int focusBefore = ui_.focusCount;

        testing::awaitTask(AuthService::emailSignUp(email, "Nadia", "Kaci", kPassword, "+213555123456"));

        const QString uid = signedInUid();
        QVERIFY(!uid.isEmpty());
        // The account is known as soon as the sign-up is awaited; its profile comes through a
        // watch and has to be waited for.
        const auto user = userOnceShown(uid);
        QVERIFY(user);
        QCOMPARE(user->firstName, "Nadia");
        QCOMPARE(user->lastName, "Kaci");
        QCOMPARE(user->phoneNumber, "+213555123456");
        QCOMPARE(user->email, email);
        QCOMPARE(user->newUser, true);
        // A password sign-up starts inactive, unlike a first Google sign-in, which starts active.
        QCOMPARE(user->active, false);
        QCOMPARE(user->requestDelete, false);
        // The link's role arrives as an invitation: store-7 is listed in invites, while stores
        // stays empty.
        QCOMPARE(user->invites, (User::Roles{{"store-7", Role::manager}}));
        QVERIFY(user->stores.empty());

        // Stamped by the back end, not by this computer's clock.
        const QVariant createdAt = storedUser(uid).value("createdAt");
        QVERIFY(createdAt.canConvert<engine::Timestamp>());
        // The stamp is in microseconds and the clock in milliseconds, hence the division:
        // 2,500,000 becomes 2,500. The stamp may be up to a minute old but not from the future.
        const qint64 age = QDateTime::currentMSecsSinceEpoch() -
                           createdAt.value<engine::Timestamp>().microsecondsSinceEpoch() / 1000;
        QVERIFY2(age >= 0 && age < 60'000, qPrintable(QString::number(age)));

        // The verification mail was sent without holding the sign-up up.
        QTRY_COMPARE(mailsTo(email).size(), 1);
        QCOMPARE(QUrlQuery(mailsTo(email).first().link).queryItemValue("mode"), "verifyEmail");
        QCOMPARE(ui_.focusCount, focusBefore + 1);
    }

    // The e-mail checks count the profiles that hold the address; the back
    // end's own account decides the rest.
    void profileCountDecides_data() {
        QTest::addColumn<int>("profiles");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("signInFailure");
        QTest::addColumn<QString>("signUpFailure");

        // With no profile, sign-in stops at its own check with no_user. Sign-up passes its check
        // and is then refused by the back end, where the account already holds the address.
        QTest::newRow("none") << 0 << false << "no_user"
                              << "email-already-in-use";
        // With one profile, sign-in goes on to the back end, which refuses the password, while
        // sign-up stops at its own check with user_exist.
        QTest::newRow("one") << 1 << true << "wrong-password"
                             << "user_exist";
        // With two profiles, userExists() still says yes, but sign-in and sign-up fail as they do
        // with none: their checks go by exactly one match, not by at least one.
        QTest::newRow("two with one address") << 2 << true << "no_user"
                                              << "email-already-in-use";
    }
    void profileCountDecides() {
        QFETCH(int, profiles);
        QFETCH(bool, exists);
        QFETCH(QString, signInFailure);
        QFETCH(QString, signUpFailure);
        const QString email = newEmail();
        // The account is made through the device and not through the service's sign-up, so the
        // number of profiles with this address is what the loop below adds.
        backend_->device().signUp(email, kPassword);
        backend_->device().signOut();
        // The documents differ in their ids, such as profile-5-0 and profile-5-1, and share the
        // address, which is what gets counted.
        for (int i = 0; i < profiles; ++i)
            storeUser(QStringLiteral("profile-%1-%2").arg(nextAddress_).arg(i),
                      {{"uid", "x"}, {"email", email}});

        QCOMPARE(testing::awaitTask(AuthService::userExists(email)), exists);
        QCOMPARE(failureOf(AuthService::emailSignIn(email, "not-the-Passw0rd")), signInFailure);
        QCOMPARE(failureOf(AuthService::emailSignUp(email, "A", "B", kPassword, "+213555000000")),
                 signUpFailure);
        // None of the refused attempts left anyone signed in.
        QCOMPARE(signedInUid(), QString());
    }

    void rightPasswordSignsInAndSignOutEndsTheStreams() {
        const QString email = newEmail();
        testing::awaitTask(AuthService::emailSignUp(email, "Yacine", "Brahimi", kPassword, "+213555111111"));
        const QString uid = signedInUid();
        QVERIFY(userOnceShown(uid));
        StoreService::changeLocalStoreID("store-9");
        // The choice must have reached the settings before the sign-out, or finding it empty
        // afterwards would prove nothing.
        QTRY_COMPARE(engine::LocalSettings::instance().value(StoreService::kStoreIdKey).toString(),
                     "store-9");

        // This stream carries users alone, whereas userStream() also reports that there is none.
        // The two recorders run through the sign-out and the second sign-in.
        testing::StreamRecorder<User> users(AuthService::mustUserStream());
        testing::StreamRecorder<std::optional<User>> profiles(AuthService::userStream().stream());
        QTRY_COMPARE(users.values().size(), size_t(1));
        testing::awaitTask(AuthService::signOut());
        QTRY_VERIFY(profileIsAbsent());
        QVERIFY(accountIsAbsent());
        QCOMPARE(AuthService::uid(), std::nullopt);
        // Signing out also clears the chosen store, so the next account does not start in it.
        QTRY_COMPARE(engine::LocalSettings::instance().value(StoreService::kStoreIdKey).toString(),
                     QString());

        testing::awaitTask(AuthService::emailSignIn(email, kPassword));
        QTRY_COMPARE(signedInUid(), uid);
        // The sign-out added no value to this stream, so the count goes from 1 to 2 with the
        // second sign-in.
        QTRY_COMPARE(users.values().size(), size_t(2));
        QCOMPARE(users.values().back().firstName, "Yacine");
        QCOMPARE(AuthService::uid(), uid);
        // The profile's watch ends with the account that left; that is no error of the profile.
        QCOMPARE(QStringList(profiles.errors().begin(), profiles.errors().end()), QStringList());
    }

    void tokenWaitsForASignIn() {
        const QString email = newEmail();
        backend_->device().signUp(email, kPassword);
        backend_->device().signOut();
        // The services must have noticed the sign-out first; until then the request could still be
        // answered for the account that is leaving.
        QTRY_VERIFY(accountIsAbsent());

        bool finished = false;
        std::optional<QString> token;
        // The variables are passed as parameters, not captured. The lambda object is a temporary
        // that is gone after this statement, while the coroutine stays suspended; captures would
        // die with the object, but references to the test's locals stay valid.
        auto waiting = [](bool& done, std::optional<QString>& out) -> QCoro::Task<> {
            auto asking = AuthService::token();
            out = co_await std::move(asking);
            done = true;
        }(finished, token);
        // Gives the request a chance to finish too early, so the check below means something.
        QCoreApplication::processEvents();
        QVERIFY(!finished);

        backend_->device().signIn(email, kPassword);
        QTRY_VERIFY(finished);
        QVERIFY(token && !token->isEmpty());
        // The task is done by now; awaiting it brings out an error it may have ended with.
        testing::awaitTask(std::move(waiting));

        // Nobody signs in: the wait ends with a clear failure.
        backend_->device().signOut();
        QTRY_VERIFY(accountIsAbsent());
        const auto wait = AuthTokenType::signInWait();
        // The wait is shared by the whole process. It is cut to 100 ms so the failure comes
        // quickly, and the earlier value is kept to be put back.
        AuthTokenType::setSignInWait(std::chrono::milliseconds(100));
        // failureOf() takes a task without a result, so this small coroutine awaits the token and
        // drops it.
        const QString failure = failureOf([]() -> QCoro::Task<> {
            auto asking = AuthService::token();
            co_await std::move(asking);
        }());
        // Put back before the comparison, since a failing QCOMPARE returns at once and would leave
        // the short wait for later tests.
        AuthTokenType::setSignInWait(wait);
        QCOMPARE(failure, "No user is signed in");
    }

    void windowComesForwardForAnotherAccountOnly() {
        const QString first = newEmail();
        const QString second = newEmail();
        testing::awaitTask(AuthService::emailSignUp(first, "Amel", "Saidi", kPassword, "+213555222222"));
        const QString firstUid = signedInUid();
        QVERIFY(userOnceShown(firstUid));
        // Taken once the first account's profile is shown, so its own focus call is already
        // counted.
        const int focusAfterFirst = ui_.focusCount;

        // A new value of the same account's document.
        auto user = *AuthService::userStream().value().value();
        testing::awaitTask(AuthService::updateUser(user.copyWith({.lastName = "Saidi-Mansour"})));
        QTRY_COMPARE(AuthService::userStream().value().value()->lastName, "Saidi-Mansour");
        // Besides the changed document, the account itself is read anew; neither may bring the
        // window forward.
        testing::awaitTask(bridge().reload());
        QCOMPARE(ui_.focusCount, focusAfterFirst);

        // Signs up a second account while the first is still signed in, so the account changes
        // without a sign-out in between.
        testing::awaitTask(AuthService::emailSignUp(second, "Karim", "Haddad", kPassword, "+213555333333"));
        QVERIFY(userOnceShown(signedInUid()));
        QCOMPARE(ui_.focusCount, focusAfterFirst + 1);
    }

    void updateUserKeepsTheOldEmailUntilConfirmed() {
        const QString email = newEmail();
        const QString changed = newEmail();
        testing::awaitTask(AuthService::emailSignUp(email, "Lina", "Amrani", kPassword, "+213555444444"));
        const auto user = userOnceShown(signedInUid());
        QVERIFY(user);

        testing::awaitTask(
            AuthService::updateUser(user->copyWith({.email = changed, .firstName = "Lina-Rose"})));

        // Read without a wait: the document is written by the time updateUser() has finished.
        const QVariantMap stored = storedUser(user->uid);
        QCOMPARE(stored.value("email").toString(), email);
        QCOMPARE(stored.value("firstName").toString(), "Lina-Rose");
        // The account's name is put together from the new first name and the unchanged last name.
        QCOMPARE(bridge().currentAccount()->displayName, "Lina-Rose Amrani");
        // The mail goes to the new address. Its link changes the address when it is followed, so
        // until then the document keeps the old one.
        const auto mails = mailsTo(changed);
        QCOMPARE(mails.size(), 1);
        QCOMPARE(QUrlQuery(mails.first().link).queryItemValue("mode"), "verifyAndChangeEmail");
    }

    // The profile document is written before the account takes the new
    // name: a refused document leaves both as they were.
    void aRefusedProfileLeavesTheAccountsName() {
        testing::awaitTask(
            AuthService::emailSignUp(newEmail(), "Lina", "Amrani", kPassword, "+213555444444"));
        const auto user = userOnceShown(signedInUid());
        QVERIFY(user);
        // A user never grants themself an invitation: the back end refuses the document.
        User changed = user->copyWith({.firstName = "Nadia"});
        // The invitation makes the document unacceptable; the new first name beside it is what
        // would show if part of the update had gone through.
        changed.invites.insert_or_assign("s9", Role::admin);
        const QString nameBefore = bridge().currentAccount()->displayName;
        // If the two names were equal, the last check could not tell an untouched account from a
        // renamed one.
        QVERIFY(nameBefore != changed.displayName());

        QVERIFY_THROWS_EXCEPTION(engine::db::DatabaseError,
                                 testing::awaitTask(AuthService::updateUser(changed)));

        QCOMPARE(storedUser(user->uid).value("firstName").toString(), "Lina");
        QCOMPARE(bridge().currentAccount()->displayName, nameBefore);
    }

    void firstGoogleSignInFillsTheProfile_data() {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");

        // The separate given and family names are used as they come.
        QTest::newRow("names given by Google")
            << QJsonObject{{"name", "Amina Benali"}, {"given_name", "Amina"}, {"family_name", "Benali"}}
            << "Amina"
            << "Benali";
        // With the full name alone, the split is at the first space: "Amina Nour Benali" gives
        // "Amina" and "Nour Benali".
        QTest::newRow("display name of three words") << QJsonObject{{"name", "Amina Nour Benali"}} << "Amina"
                                                     << "Nour Benali";
    }
    void firstGoogleSignInFillsTheProfile() {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        const QString email = newEmail();
        // Taken after newEmail() has counted up, so rows get different Google accounts: with the
        // number at 12 this is "9012".
        profile.insert("sub", QString::number(9000 + nextAddress_));
        profile.insert("email", email);
        profile.insert("email_verified", true);
        profile.insert("picture", "https://example.dz/" + email + ".png");
        google_.setProfile(profile);

        // Needs nobody at the screen: the fake browser opens the address and the fake provider
        // answers with the profile set above.
        testing::awaitTask(AuthService::googleSignIn());

        const auto user = userOnceShown(signedInUid());
        QVERIFY(user);
        QCOMPARE(user->firstName, firstName);
        QCOMPARE(user->lastName, lastName);
        QCOMPARE(user->email, email);
        QCOMPARE(user->avatar, "https://example.dz/" + email + ".png");
        QCOMPARE(user->newUser, true);
        // Active from the start, while a password sign-up begins inactive.
        QCOMPARE(user->active, true);
        // Started without a link: the app-store listing carries no invitation.
        QVERIFY(user->invites.empty());
        QVERIFY(storedUser(user->uid).value("createdAt").canConvert<engine::Timestamp>());
    }

    void googleSignInAgainKeepsTheStoredProfile() {
        const QString email = newEmail();
        google_.setProfile({{"sub", QString::number(9000 + nextAddress_)},
                            {"email", email},
                            {"email_verified", true},
                            {"name", "Sara Meziane"},
                            {"picture", "https://example.dz/sara.png"}});
        testing::awaitTask(AuthService::googleSignIn());
        const auto first = userOnceShown(signedInUid());
        QVERIFY(first);
        // An edit made in the app, so the second sign-in meets a stored name that differs from
        // both names Google gives.
        testing::awaitTask(AuthService::updateUser(first->copyWith({.lastName = "Meziane-Ali"})));
        const QVariant createdAt = storedUser(first->uid).value("createdAt");
        testing::awaitTask(AuthService::signOut());

        // No new address was drawn since the first profile, so "sub" is the same: one Google
        // account whose name and picture have changed.
        google_.setProfile({{"sub", QString::number(9000 + nextAddress_)},
                            {"email", email},
                            {"email_verified", true},
                            {"name", "Somebody Else"},
                            {"picture", "https://example.dz/other.png"}});
        testing::awaitTask(AuthService::googleSignIn());

        QCOMPARE(signedInUid(), first->uid);
        const QVariantMap stored = storedUser(first->uid);
        QCOMPARE(stored.value("firstName").toString(), "Sara");
        QCOMPARE(stored.value("lastName").toString(), "Meziane-Ali");
        QCOMPARE(stored.value("email").toString(), email);
        QCOMPARE(stored.value("avatar").toString(), "https://example.dz/sara.png");
        QCOMPARE(stored.value("requestDelete"), QVariant(false));
        // The same stamp as before: signing in again does not count as creating the profile.
        QCOMPARE(stored.value("createdAt"), createdAt);
    }

    // Linking Google to a password account, then unlinking a provider: the
    // one used for this sign-in signs the user out.
    void unlinkingSignsOutOnlyForTheCurrentProvider_data() {
        QTest::addColumn<QString>("unlinked");
        QTest::addColumn<bool>("staysSignedIn");
        QTest::newRow("another provider") << "google.com" << true;
        // The user signed up with the password, and linking Google does not change that, so
        // "password" is the provider of this session.
        QTest::newRow("the current provider") << "password" << false;
    }
    void unlinkingSignsOutOnlyForTheCurrentProvider() {
        QFETCH(QString, unlinked);
        QFETCH(bool, staysSignedIn);
        const QString email = newEmail();
        testing::awaitTask(AuthService::emailSignUp(email, "Rym", "Ould", kPassword, "+213555555555"));
        const QString uid = signedInUid();
        // The address is verified through the mail sign-up sends: the Google
        // owner of an address nobody verified would take the account from
        // its maker instead (the sign-in bridge's tests).
        QTRY_COMPARE(mailsTo(email).size(), 1);
        // Follows the mail's link as a browser would, by handing the code in its query to the
        // bridge.
        testing::awaitTask(
            bridge().applyActionCode(QUrlQuery(mailsTo(email).first().link).queryItemValue("oobCode")));
        // The bridge's account is a copy taken earlier; the reload brings in the verified state.
        testing::awaitTask(bridge().reload());
        QVERIFY(bridge().currentAccount()->emailVerified);
        // A Google account with the same address links like any other.
        google_.setProfile({{"sub", QString::number(9000 + nextAddress_)},
                            {"email", email},
                            {"email_verified", true},
                            {"name", "Rym Ould"}});
        testing::awaitTask(AuthService::linkWithGoogle());
        // Google is added behind the password, which stays usable.
        QCOMPARE(bridge().currentAccount()->providers, QStringList({"password", "google.com"}));
        QCOMPARE(storedUser(uid).value("firstName").toString(), "Rym");

        // Both row texts name known providers, so the optional holds a value here.
        testing::awaitTask(AuthService::unlinkProvider(*ProviderId::fromString(unlinked)));

        // The bridge's account has changed as soon as the task is done; the service's stream,
        // checked next, may follow a moment later.
        QCOMPARE(bridge().currentAccount().has_value(), staysSignedIn);
        QTRY_COMPARE(signedInUid().isEmpty(), !staysSignedIn);
    }

    void linkFailuresAreSignInFailures() {
        testing::awaitTask(AuthService::emailSignUp(newEmail(), "Ines", "Bey", kPassword, "+213555666666"));
        google_.setDenying(true);
        const QString cancelled = failureOf(AuthService::linkWithGoogle());
        // Switched back before the results are compared: the fake provider is shared by the tests,
        // and a failing QCOMPARE returns at once.
        google_.setDenying(false);
        QCOMPARE(cancelled, "No google user found");
        QCOMPARE(failureOf(AuthService::linkWithFacebook()), "No facebook user found");
        // Neither failed attempt left a provider behind on the account.
        QCOMPARE(bridge().currentAccount()->providers, QStringList{"password"});
    }

    void passwordChangesSignOut_data() {
        QTest::addColumn<bool>("knowsOldPassword");
        QTest::newRow("change with the old password") << true;
        QTest::newRow("set while signed in") << false;
    }
    void passwordChangesSignOut() {
        QFETCH(bool, knowsOldPassword);
        const QString email = newEmail();
        const QString newPassword = QStringLiteral("second-Passw0rd");
        testing::awaitTask(AuthService::emailSignUp(email, "Omar", "Zid", kPassword, "+213555777777"));
        if (knowsOldPassword) {
            // A refused change must leave the session and the old password as they were, because
            // the right one is used straight after.
            QCOMPARE(failureOf(AuthService::changePassword("wrong-Passw0rd", newPassword)), "wrong-password");
            testing::awaitTask(AuthService::changePassword(kPassword, newPassword));
        } else {
            // This way asks for no old password; being signed in is enough.
            testing::awaitTask(AuthService::setPassword(newPassword));
        }
        QTRY_COMPARE(signedInUid(), QString());
        // The old password is tried first, to show that it was replaced and not joined by the new
        // one.
        QCOMPARE(failureOf(AuthService::emailSignIn(email, kPassword)), "wrong-password");
        testing::awaitTask(AuthService::emailSignIn(email, newPassword));
        QTRY_VERIFY(!signedInUid().isEmpty());
    }

    void withoutAnAccountPasswordChangesFail() {
        // init() leaves nobody signed in, and both calls have to say so themselves, before any
        // password is compared.
        QCOMPARE(failureOf(AuthService::setPassword("second-Passw0rd")), "No user found");
        QCOMPARE(failureOf(AuthService::changePassword(kPassword, "second-Passw0rd")), "No user found");
    }

    void resetMailLeadsToTheSiteInTheChosenLanguage() {
        const QString email = newEmail();
        testing::awaitTask(AuthService::emailSignUp(email, "Sami", "Lamri", kPassword, "+213555999999"));
        // The reset is for someone who cannot sign in, so it is asked for without an account.
        testing::awaitTask(AuthService::signOut());
        // The site comes from the deployment's settings; the mail's continueUrl must lead there.
        deployment_.settings.insert("web/site", "https://fire.example.dz");
        testing::awaitTask(AuthService::setLanguageCode("fr"));

        testing::awaitTask(AuthService::sendPasswordResetEmail(email));
        testing::awaitTask(AuthService::setLanguageCode());

        QList<Mail> mails = mailsTo(email);
        // The outbox also holds the verification mail of the sign-up, so the mails are narrowed
        // down to resets before they are counted.
        mails.removeIf(
            [](const Mail& mail) { return QUrlQuery(mail.link).queryItemValue("mode") != "resetPassword"; });
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.first().language, "fr");
        const QUrlQuery query(mails.first().link);
        // Taken fully encoded and decoded once here, because the query's default form may leave
        // some escapes in place.
        QCOMPARE(QUrl::fromPercentEncoding(query.queryItemValue("continueUrl", QUrl::FullyEncoded).toUtf8()),
                 "https://fire.example.dz");
        // A wrong code is refused and does not use up the real one, which has to work next.
        QCOMPARE(failureOf(AuthService::confirmPasswordReset("not-a-code", "second-Passw0rd")),
                 "invalid-action-code");
        testing::awaitTask(
            AuthService::confirmPasswordReset(query.queryItemValue("oobCode"), "second-Passw0rd"));
        testing::awaitTask(AuthService::emailSignIn(email, "second-Passw0rd"));
        QTRY_VERIFY(!signedInUid().isEmpty());
    }

    void deletionIsRequestedAfterTheAccountConfirmsItself() {
        const QString email = newEmail();
        testing::awaitTask(AuthService::emailSignUp(email, "Walid", "Tari", kPassword, "+213555888888"));
        const QString uid = signedInUid();

        // The password is checked before the document is touched, so a wrong one leaves
        // requestDelete false.
        QCOMPARE(failureOf(AuthService::deleteAccount("wrong-Passw0rd")), "wrong-password");
        QCOMPARE(storedUser(uid).value("requestDelete"), QVariant(false));

        // Deleting means marking: the profile stays stored, with requestDelete set and active
        // cleared.
        testing::awaitTask(AuthService::deleteAccount(kPassword));
        QCOMPARE(storedUser(uid).value("requestDelete"), QVariant(true));
        QCOMPARE(storedUser(uid).value("active"), QVariant(false));
    }

    void googleOnlyAccountConfirmsDeletionWithGoogle() {
        const QString email = newEmail();
        // Built once and reused below. The call to newEmail() for the other account raises the
        // number, so building it again would give another "sub".
        const QJsonObject profile{{"sub", QString::number(9000 + nextAddress_)},
                                  {"email", email},
                                  {"email_verified", true},
                                  {"name", "Hana Cherif"}};
        google_.setProfile(profile);
        testing::awaitTask(AuthService::googleSignIn());
        const QString uid = signedInUid();
        QVERIFY(userOnceShown(uid));

        // Another Google account is not this one.
        google_.setProfile({{"sub", "other"}, {"email", newEmail()}, {"email_verified", true}});
        // This account has no password, so the empty text is not compared with one; the Google
        // sign-in has to confirm who is asking.
        QCOMPARE(failureOf(AuthService::deleteAccount(QString())), "user-mismatch");
        // The mismatch neither signs the user out nor switches to the other account.
        QCOMPARE(signedInUid(), uid);
        QCOMPARE(storedUser(uid).value("requestDelete"), QVariant(false));

        google_.setProfile(profile);
        testing::awaitTask(AuthService::deleteAccount(QString()));
        // A confirmed request does not end the session; the test signs out itself.
        QCOMPARE(signedInUid(), uid);
        QCOMPARE(storedUser(uid).value("requestDelete"), QVariant(true));

        // Signing in again withdraws the request; the account stays inactive.
        testing::awaitTask(AuthService::signOut());
        testing::awaitTask(AuthService::googleSignIn());
        QTRY_COMPARE(signedInUid(), uid);
        QCOMPARE(storedUser(uid).value("requestDelete"), QVariant(false));
        QCOMPARE(storedUser(uid).value("active"), QVariant(false));
    }
};

// The tests show no window, so a core application without the GUI is enough for the event loop
// they need.
QTEST_GUILESS_MAIN(AuthServiceTest)
#include "tst_auth_service.moc"
