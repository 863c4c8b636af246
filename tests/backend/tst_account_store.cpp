/*
 * Checks the core of AccountStore: sign-up, sign-in, the lock after wrong passwords, tokens,
 * restarts, files of the first release, concurrent opening, file permissions and secrets at rest.
 * init gives each case a fresh folder with Amel's account, and openStore ties each store it makes
 * to the shared clock now_. Where the public calls can't show a result, helpers go beneath them
 * and read the SQLite file, the file modes or the log directly. The same raw access writes old
 * files for the store to upgrade.
 */
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <QtTest>
#include <atomic>
#include <thread>

#include "backend/accounts/account_error.h"
#include "backend/accounts/account_store.h"
#include "backend/accounts/base64_url.h"
#include "backend/accounts/secret_hash.h"
#include "backend/accounts/sign_in_throttle.h"
#include "backend/file_store.h"
#include "backend/sqlite_document_store.h"
#include "tests/backend/account_testing.h"
#include "tests/backend/writes.h"
#include "tests/support/quick_password_cost.h"

using backend::AccountError;
using backend::AccountSession;
using backend::AccountStore;
using backend::IdentityClaims;
using backend::SignInThrottle;

namespace {

// The code of the AccountError the call throws, or an empty string when it succeeds.
template <class Call>
QString errorCode(Call&& call) {
    // Just AccountError is turned into a code. Another kind of exception passes through, so it
    // can't be mistaken for a refusal.
    try {
        call();
    } catch (const AccountError& error) {
        return error.code();
    }
    return {};
}

// Global because Qt's message handler is a plain function and can't carry state. While it is null,
// captured messages are dropped.
QStringList* capturedLog = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedLog) capturedLog->append(message);
}

struct FirstReleaseAccount {
    QString uid;
    QString email;
    QString password;
    // The token as its holder has it. writeFirstReleaseFile stores its hash and not this text.
    QString refreshToken;
};

// Writes an accounts file the way the first release laid it out: accounts
// with a password and a refresh token each, e-mail keys folded but not
// composed, none of the later columns.
void writeFirstReleaseFile(const QString& folder, const QList<FirstReleaseAccount>& accounts) {
    sqlite3* db = nullptr;
    // A failed QCOMPARE returns from this helper alone and not from the test, so callers have to
    // ask currentTestFailed before they go on.
    QCOMPARE(sqlite3_open(QDir(folder).filePath("accounts.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    const auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    QCOMPARE(exec("CREATE TABLE accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL,"
                  " email_key TEXT NOT NULL UNIQUE, email_verified INTEGER NOT NULL, providers TEXT NOT NULL,"
                  " created INTEGER NOT NULL, password_hash TEXT NOT NULL)"),
             SQLITE_OK);
    // Tokens are found by hash, and the table has no link to the accounts table besides the uid
    // text.
    QCOMPARE(exec("CREATE TABLE refresh_tokens(token_hash BLOB PRIMARY KEY, uid TEXT NOT NULL,"
                  " provider TEXT NOT NULL, created INTEGER NOT NULL)"),
             SQLITE_OK);
    for (const FirstReleaseAccount& account : accounts) {
        char hash[crypto_pwhash_STRBYTES];
        const QByteArray utf8 = account.password.toUtf8();
        // Hashed at the full interactive cost and not the quick one, so signing in to these
        // accounts also covers hashes dearer than the test's own.
        QVERIFY(crypto_pwhash_str(hash, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0);
        sqlite3_stmt* insert = nullptr;
        // The verified flag, the providers and the time are literals, so the parameters don't
        // follow the columns: the fourth is the password hash, which is the seventh column.
        sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES(?, ?, ?, 1, '[\"password\"]', 1700000000, ?)", -1,
                           &insert, nullptr);
        // Folding changes capitals but not the form of accents. An e followed by U+0301 stays two
        // characters in the key, which is the state the upgrade has to deal with.
        const QByteArray uidText = account.uid.toUtf8(), emailText = account.email.toUtf8(),
                         key = account.email.toCaseFolded().toUtf8();
        // With SQLITE_TRANSIENT the text is copied at once, and a length of -1 reads up to the
        // terminating zero.
        sqlite3_bind_text(insert, 1, uidText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, emailText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, hash, -1, SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
        // Finalized before the pointer is used again for the token row, otherwise the first
        // statement would leak and keep the database from closing.
        sqlite3_finalize(insert);
        // Made with the back end's own hash function, so the store finds the row when the old
        // token is presented to refresh.
        const QByteArray tokenHash = backend::secretHash(account.refreshToken);
        sqlite3_prepare_v2(db, "INSERT INTO refresh_tokens VALUES(?, ?, 'password', 1700000000)", -1, &insert,
                           nullptr);
        sqlite3_bind_blob(insert, 1, tokenHash.constData(), tokenHash.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, uidText.constData(), -1, SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

QByteArray readFileOrEmpty(const QString& path) {
    QFile file(path);
    // A missing file counts as empty. SQLite may remove the -wal file on closing, and a search
    // through the bytes should go on without it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString amel = QStringLiteral("amel@feustop.dz");
const QString amelPassword = QStringLiteral("secret1");

// The permission bits of a path, or -1 when it is missing.
int modeOf(const QString& path) {
    // lstat looks at a link itself and not at its target. The mask keeps the set-id and sticky
    // bits, so a comparison with 0600 is exact.
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Sets a umask for one scope.
class UmaskScope {
public:
    // umask returns the mask it replaces, which is the one way to learn it. The setting holds for
    // the whole process, not just this thread.
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    // Restored in the destructor, so a failed check that leaves the test early doesn't pass the
    // loose mask on to later tests.
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

// A raw connection that reads the database, so its -wal and -shm files exist while it is open.
class WalReader {
public:
    explicit WalReader(const QString& file) {
        // Opened without the create flag: a mistyped path makes no new, empty database.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // Opening alone doesn't touch the file yet. The first read makes SQLite create or map the
        // journal files.
        sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    ~WalReader() { sqlite3_close(db_); }

private:
    sqlite3* db_ = nullptr;
};

// The whole back end in one folder, as the app uses it: an account with a
// mail in the outbox, a user document and a stored picture.
struct BackEndInFolder {
    AccountStore accounts;
    // Has to stay above files: members are built in the order they are declared, and the file
    // store is given a reference to this one.
    backend::SqliteDocumentStore documents;
    backend::FileStore files;

    explicit BackEndInFolder(const QString& folder)
        : accounts(folder, AccountStore::systemClock, testing::quickPasswordCost()),
          documents(QDir(folder).filePath("documents.sqlite")),
          files(folder, documents) {}

    void use() {
        // The random number makes the address new each time. One test uses the same folder twice,
        // and a fixed address would be refused as already in use.
        const QString uid =
            accounts.signUp(QStringLiteral("karim%1@feustop.dz").arg(randombytes_random()), "secret1").uid;
        // Requested for its side effect: it puts a mail into the outbox, whose permissions are
        // checked later.
        accounts.sendPasswordResetEmail(accounts.account(uid)->email, {"https://tavok.app", "en"});
        documents.commit({testing::set("users/" + uid, {{"name", "Karim"}})});
        files.put(uid, "users/" + uid + "/pictures/avatar.png", "png bytes", "image/png");
    }
};

// The password hash stored for an account, read straight from the accounts file.
QByteArray storedPasswordHash(const QString& folder, const QString& uid) {
    sqlite3* db = nullptr;
    // A second, read-only connection, so the hash can be read while a store has the same file
    // open.
    sqlite3_open_v2(QDir(folder).filePath("accounts.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM accounts WHERE uid = ?", -1, &row, nullptr);
    const QByteArray key = uid.toUtf8();
    sqlite3_bind_text(row, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    QByteArray hash;
    // Copied before the statement is finalized, because SQLite's text pointer is no longer valid
    // afterwards. With no matching row the result stays empty.
    if (sqlite3_step(row) == SQLITE_ROW) hash = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    sqlite3_finalize(row);
    sqlite3_close(db);
    return hash;
}

// The app's translation of a text key in one language, or "" when the file lacks it.
QString translationOf(const QString& key, const char* language) {
    // The path comes from the build, so the language files are read from the source tree and not
    // from a copy.
    QFile file(QStringLiteral(TAVOK_SOURCE_ASSETS "/lang/%1.json").arg(QLatin1String(language)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Broken JSON and a value that is not a string end as an empty text too, so a caller sees one
    // kind of failure.
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toString();
}

}  // namespace

class AccountStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // init doesn't set this back, so time moved by one test stays moved for the next. Checks
    // should count from now_ and not from the number written here.
    qint64 now_ = 1'750'000'000;
    std::unique_ptr<AccountStore> store_;
    QString amelUid_;

    // The clock captures this test object and not a time, so stores in different folders share one
    // time and move together.
    std::unique_ptr<AccountStore> openStore(const QString& folder) {
        return std::make_unique<AccountStore>(
            folder, [this] { return now_; }, testing::quickPasswordCost());
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        store_ = openStore(dir_.path());
        // This account is there before each test and each row, so the address is already taken
        // wherever a row signs up.
        amelUid_ = store_->signUp(amel, amelPassword).uid;
    }
    void cleanup() { store_.reset(); }

    void signUp_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("new account, six characters") << "nadia@feustop.dz"
                                                     << "abcdef"
                                                     << "";
        // Six letters, but twelve bytes in UTF-8. Counting characters accepts it for the right
        // reason, as the emoji row below shows from the other side.
        QTest::newRow("six Arabic letters") << "karim@feustop.dz"
                                            << "كلمةسر"
                                            << "";
        // The space in front and the capitals must both be ignored for this to be the address Amel
        // already has.
        QTest::newRow("same e-mail in other case") << " AMEL@FeuStop.DZ"
                                                   << "another1"
                                                   << "email-already-in-use";
        QTest::newRow("five characters") << "nadia@feustop.dz"
                                         << "abcde"
                                         << "weak-password";
        // Each emoji takes two UTF-16 units, so QString's own size would say ten and let it pass.
        // The limit of six has to count whole characters.
        QTest::newRow("five emoji, ten UTF-16 units") << "nadia@feustop.dz"
                                                      << "🧯🧯🧯🧯🧯"
                                                      << "weak-password";
        QTest::newRow("no at sign") << "nadia.feustop.dz"
                                    << "abcdef"
                                    << "invalid-email";
        QTest::newRow("no domain") << "nadia@"
                                   << "abcdef"
                                   << "invalid-email";
        // A space within the address is an error, unlike one at its edge, which is trimmed.
        QTest::newRow("space inside") << "na dia@feustop.dz"
                                      << "abcdef"
                                      << "invalid-email";
        QTest::newRow("empty") << ""
                               << "abcdef"
                               << "invalid-email";
    }
    void signUp() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        AccountSession session;
        QCOMPARE(errorCode([&] { session = store_->signUp(email, password); }), code);
        // A refused row has no session to look at, so it ends here.
        if (!code.isEmpty()) return;

        QCOMPARE(session.uid.size(), 28);
        QVERIFY(session.uid != amelUid_);
        const auto account = store_->account(session.uid);
        QVERIFY(account);
        QCOMPARE(account->email, email);
        QCOMPARE(account->emailVerified, false);
        QCOMPARE(account->providers, QStringList{"password"});
        // The creation time is the store's clock and not the system's, so it can be compared
        // exactly.
        QCOMPARE(account->created, now_);
        // Signing in again shows that the password was stored in a usable form and that the
        // address leads to the same account.
        QCOMPARE(store_->signIn(email, password).uid, session.uid);
    }

    void signIn_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("right password") << amel << amelPassword << "";
        QTest::newRow("e-mail in other case") << "Amel@FEUSTOP.dz" << amelPassword << "";
        QTest::newRow("unknown e-mail") << "nobody@feustop.dz" << amelPassword << "user-not-found";
        QTest::newRow("wrong password") << amel << "secret2"
                                        << "wrong-password";
        // Capitals count in the password, though the row with the address in other case shows that
        // they don't count there.
        QTest::newRow("password in other case") << amel << "Secret1"
                                                << "wrong-password";
        QTest::newRow("empty password") << amel << ""
                                        << "wrong-password";
    }
    void signIn() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        AccountSession session;
        QCOMPARE(errorCode([&] { session = store_->signIn(email, password); }), code);
        // A refused row leaves the session empty, so the uid is compared for the accepted ones.
        if (code.isEmpty()) QCOMPARE(session.uid, amelUid_);
    }

    // Stored passwords pay the production cost; a hash made cheaper, as
    // tests and older builds made them, still opens its account.
    void passwordsAreHashedAtTheProductionCost() {
        const backend::PasswordCost production = backend::PasswordCost::production();
        QCOMPARE(production.operations, crypto_pwhash_OPSLIMIT_INTERACTIVE);
        QCOMPARE(production.memoryBytes, std::size_t(crypto_pwhash_MEMLIMIT_INTERACTIVE));
        QTemporaryDir folder;
        // No clock and no cost are passed, so the defaults are what is tested. The store is a
        // temporary and closes at the end of the statement, before the file is read.
        const QString uid = AccountStore(folder.path()).signUp("nadia@feustop.dz", "secret-nadia").uid;
        const QByteArray hash = storedPasswordHash(folder.path(), uid);
        QVERIFY(hash.startsWith("$argon2id$"));
        // libsodium answers 0 when the hash was made with exactly these limits, 1 when the limits
        // differ and -1 when the text is no valid hash.
        QCOMPARE(
            crypto_pwhash_str_needs_rehash(hash.constData(), production.operations, production.memoryBytes),
            0);
        QCOMPARE(AccountStore(folder.path()).signIn("nadia@feustop.dz", "secret-nadia").uid, uid);

        // This one was made by init at the quick cost. The answer 1 below says both that it is a
        // valid hash and that it is not at the production cost.
        const QByteArray cheap = storedPasswordHash(dir_.path(), amelUid_);
        QCOMPARE(
            crypto_pwhash_str_needs_rehash(cheap.constData(), production.operations, production.memoryBytes),
            1);
        // A store with the production cost opens the cheap hash. A hash carries its own limits, so
        // verification doesn't depend on the store's setting.
        QCOMPARE(AccountStore(dir_.path()).signIn(amel, amelPassword).uid, amelUid_);
        QCOMPARE(errorCode([&] { AccountStore(dir_.path()).signIn(amel, "secret2"); }), "wrong-password");
    }

    void wrongPasswordsLockTheAddressForAGrowingTime() {
        // These failures are answered truthfully. The last of them starts the first lock, so the
        // next call is already refused.
        for (int failure = 1; failure <= SignInThrottle::freeFailures; ++failure)
            QCOMPARE(errorCode([&] { store_->signIn(amel, "guess-" + QString::number(failure)); }),
                     "wrong-password");
        // Each lock doubles the last, up to the longest; a guess while locked is not even tried.
        for (const qint64 lock : {30, 60, 120, 240, 480, 900, 900}) {
            // Even the right password is refused here: during a lock the answer must not tell a
            // good guess from a bad one.
            QCOMPARE(errorCode([&] { store_->signIn(amel, amelPassword); }), "too-many-requests");
            // For the lock of 30 seconds, a guess at second 29 is refused and one at second 30 is
            // tried. The refused guesses don't lengthen the lock, or it would not end on time.
            now_ += lock - 1;
            QCOMPARE(errorCode([&] { store_->signIn(amel, "guess"); }), "too-many-requests");
            now_ += 1;
            // This guess is tried and fails, which starts the next lock. After 480 a doubling
            // would give 960, but the lock stops at 900 and stays there.
            QCOMPARE(errorCode([&] { store_->signIn(amel, "guess"); }), "wrong-password");
        }
        // The owner gets in once the lock is over, and that starts the count again.
        now_ += SignInThrottle::longestLock;
        QCOMPARE(store_->signIn(amel, amelPassword).uid, amelUid_);
        // One failure short of the limit. Had the sign-in above not cleared the count, the first
        // of these would lock the address at once.
        for (int failure = 1; failure < SignInThrottle::freeFailures; ++failure)
            QCOMPARE(errorCode([&] { store_->signIn(amel, "guess"); }), "wrong-password");
        QCOMPARE(store_->signIn(amel, amelPassword).uid, amelUid_);
    }

    void aLockedAddressAnswersAloneAndAlike() {
        const QString karim = QStringLiteral("karim@feustop.dz");
        const QString karimUid = store_->signUp(karim, "karim-pass").uid;
        const QString nobody = QStringLiteral("nobody@feustop.dz");
        // Both addresses fail equally often, one with an account and one without, so their answers
        // can be compared afterwards.
        for (int failure = 1; failure <= SignInThrottle::freeFailures; ++failure) {
            // Re-authenticating counts as a sign-in.
            QCOMPARE(errorCode([&] { store_->reauthenticate(amelUid_, amel, "guess"); }), "wrong-password");
            QCOMPARE(errorCode([&] { store_->signIn(nobody, "guess"); }), "user-not-found");
        }
        // Joins the code and the message, because a difference in the wording alone would already
        // tell the two addresses apart.
        const auto refusal = [&](auto call) -> QString {
            try {
                call();
            } catch (const backend::AccountError& error) {
                return error.code() + ": " + error.message();
            }
            return {};
        };
        const QString locked = refusal([&] { store_->signIn(amel, amelPassword); });
        QVERIFY2(locked.startsWith("too-many-requests: "), qPrintable(locked));
        // The sign-in page shows the refusal's text in the user's language.
        const QString text = locked.section(": ", 1);
        for (const char* language : {"ar", "fr"}) {
            const QString translated = translationOf(text, language);
            QVERIFY2(!translated.isEmpty() && translated != text, language);
        }
        // The English text is its own key, so the message thrown by the store must match the
        // language file letter for letter.
        QCOMPARE(translationOf(text, "en"), text);
        // Whether the address has an account or not, the refusal reads the same.
        QCOMPARE(refusal([&] { store_->signIn(nobody, amelPassword); }), locked);
        // Another spelling of a locked address must not be a way around the lock.
        QCOMPARE(refusal([&] { store_->signIn(" AMEL@FeuStop.DZ", amelPassword); }), locked);
        QCOMPARE(refusal([&] { store_->reauthenticate(amelUid_, amel, amelPassword); }), locked);
        // Other addresses are not held back.
        QCOMPARE(store_->signIn(karim, "karim-pass").uid, karimUid);

        // A reset through the mailed link lets the owner in at once.
        store_->sendPasswordResetEmail(amel, {"https://tavok.app", "en"});
        store_->confirmPasswordReset(accountTesting::takeMails(dir_.path()).value(0).query("oobCode"),
                                     "brand-new-1");
        QCOMPARE(store_->signIn(amel, "brand-new-1").uid, amelUid_);
        // The reset frees the one address it was made for. The other lock still runs, since no
        // time has passed.
        QCOMPARE(refusal([&] { store_->signIn(nobody, amelPassword); }), locked);
    }

    void failuresADayApartDoNotAddUp() {
        for (int day = 0; day < 3; ++day) {
            // Each round stops one failure before the limit. If the rounds added up, the second
            // day would already be answered with a lock.
            for (int failure = 1; failure < SignInThrottle::freeFailures; ++failure)
                QCOMPARE(errorCode([&] { store_->signIn(amel, "guess"); }), "wrong-password");
            // One second past the time a failure is remembered, so the next round starts from
            // nothing.
            now_ += SignInThrottle::memory + 1;
        }
        QCOMPARE(store_->signIn(amel, amelPassword).uid, amelUid_);
    }

    void identityTokenCarriesTheClaimsForOneHour() {
        const AccountSession session = store_->signIn(amel, amelPassword);
        // Not verified, signed in by password, issued now and valid for 3600 seconds. The whole
        // set of claims is compared at once.
        const IdentityClaims expected{amelUid_, amel, false, "password", now_, now_ + 3600};
        QCOMPARE(store_->verifyToken(session.idToken, now_), expected);
        QCOMPARE(store_->verifyToken(session.idToken, now_ + 3599), expected);
        // The second of expiry is already outside: the token is good at 3599 and refused at 3600.
        QCOMPARE(errorCode([&] { store_->verifyToken(session.idToken, now_ + 3600); }), "expired-token");
    }

    void foreignTamperedAndMalformedTokensAreRefused() {
        const QString token = store_->signIn(amel, amelPassword).idToken;
        // A token is the payload, a dot and the signature. The signature is kept apart here to be
        // joined to other payloads below.
        const QString signature = token.section('.', 1);

        QTemporaryDir otherDir;
        // A store in another folder makes its own key. Its token names the same address and is
        // well formed, so the signature alone gives it away.
        const auto otherStore = openStore(otherDir.path());
        const QString foreign = otherStore->signUp(amel, amelPassword).idToken;

        QByteArray payload = *backend::base64Url::decode(token.section('.', 0, 0).toLatin1());
        // The replacement relies on the exact text of the payload. If the text were no longer
        // found, the token would come out unchanged, be accepted, and fail the case visibly.
        payload.replace("\"email_verified\":false", "\"email_verified\":true");
        const QString tampered = QString::fromLatin1(backend::base64Url::encode(payload)) + '.' + signature;

        // Each case is wrong in one way, and all get the same code, so a caller can't learn from
        // the answer which check failed.
        const QList<std::pair<const char*, QString>> cases{
            {"signed by another key", foreign},
            {"payload changed, signature kept", tampered},
            {"signature of another token", foreign.section('.', 0, 0) + '.' + signature},
            {"no signature", token.section('.', 0, 0)},
            {"extra part", token + ".AAAA"},
            {"not base64url", "%%%." + signature},
            {"empty", ""},
        };
        for (const auto& [name, candidate] : cases)
            QVERIFY2(errorCode([&] { store_->verifyToken(candidate, now_); }) == "invalid-token", name);
    }

    void refreshGivesFreshTokensAndSpendsTheOldOne() {
        const AccountSession first = store_->signIn(amel, amelPassword);
        // Two hours, so the identity token has run out while the refresh token has to work still.
        now_ += 2 * 3600;
        QCOMPARE(errorCode([&] { store_->verifyToken(first.idToken, now_); }), "expired-token");

        const AccountSession second = store_->refresh(first.refreshToken);
        QCOMPARE(second.uid, amelUid_);
        QVERIFY(second.refreshToken != first.refreshToken);
        const IdentityClaims claims = store_->verifyToken(second.idToken, now_);
        QCOMPARE(claims.uid, amelUid_);
        QCOMPARE(claims.expiresAt, now_ + 3600);

        // A refresh token works once. Renewing replaces it, so a copy of the old one is worth
        // nothing.
        QCOMPARE(errorCode([&] { store_->refresh(first.refreshToken); }), "invalid-refresh-token");
        // Presenting the spent token a moment ago must not have ended the session that replaced
        // it.
        QCOMPARE(store_->refresh(second.refreshToken).uid, amelUid_);
    }

    void signOutRevokesOnlyThatSession() {
        const AccountSession phone = store_->signIn(amel, amelPassword);
        const AccountSession laptop = store_->signIn(amel, amelPassword);
        store_->signOut(phone.refreshToken);
        QCOMPARE(errorCode([&] { store_->refresh(phone.refreshToken); }), "invalid-refresh-token");
        QCOMPARE(store_->refresh(laptop.refreshToken).uid, amelUid_);
        // Signing out twice is no error, so a client may repeat it when it didn't hear the first
        // answer.
        QCOMPARE(errorCode([&] { store_->signOut(phone.refreshToken); }), "");
    }

    void accountsAndTokenKeySurviveARestart() {
        const AccountSession session = store_->signIn(amel, amelPassword);
        // The new store is opened before the old one is released, so for a moment both have the
        // folder open.
        store_ = openStore(dir_.path());
        // The token was signed before the restart. It passes because the key is read back from its
        // file and not made anew.
        QCOMPARE(store_->verifyToken(session.idToken, now_).uid, amelUid_);
        QCOMPARE(store_->refresh(session.refreshToken).uid, amelUid_);
        QCOMPARE(store_->signIn(amel, amelPassword).uid, amelUid_);
        // Mode 0600. Qt reports the owner's rights a second time as the current user's, so both
        // pairs are expected.
        QCOMPARE(QFile::permissions(dir_.filePath("token_key")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void unreadableKeyFileIsAClearError() {
        // The open store already has its key, so a fresh one must be opened to read the damaged
        // file.
        store_.reset();
        QFile key(dir_.filePath("token_key"));
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
        key.close();
        // The store refuses to start and doesn't make a new key, which would quietly turn the
        // tokens already issued into invalid ones.
        QCOMPARE(errorCode([&] { openStore(dir_.path()); }), "internal-error");
    }

    void firstReleaseFileKeepsItsAccounts() {
        QTemporaryDir folder;
        // 28 characters long, like the uids the store makes itself.
        const QString uid = QStringLiteral("OldAccountOldAccountOldAcco1");
        writeFirstReleaseFile(folder.path(), {{uid, "karim@feustop.dz", "old-secret", "old-refresh-token"}});
        // The helper's failed checks return only from the helper, so the test has to stop here by
        // itself.
        if (QTest::currentTestFailed()) return;

        // The first opening upgrades the file and the second finds it upgraded. Both must give the
        // same account, so the upgrade has to bear being run again.
        for (int opening = 0; opening < 2; ++opening) {
            const auto store = openStore(folder.path());
            const auto account = store->account(uid);
            QVERIFY(account);
            QCOMPARE(account->email, "karim@feustop.dz");
            QVERIFY(account->emailVerified);
            QCOMPARE(account->providers, QStringList{"password"});
            QCOMPARE(account->created, 1700000000);
            // A column the old file didn't have. It must read as an empty name for an account that
            // was there before.
            QCOMPARE(account->displayName, "");
            QCOMPARE(store->signIn("karim@feustop.dz", "old-secret").uid, uid);
        }
        const auto store = openStore(folder.path());
        // The token's hash came from the old table, so sessions opened before the upgrade go on
        // after it.
        QCOMPARE(store->refresh("old-refresh-token").uid, uid);
        // The added columns work: a Google id, a profile and a recent sign-in.
        const auto google =
            store->signInWithGoogle({"google-karim", "karim@feustop.dz", true, "Karim B", "", "", ""});
        // Both the old file and Google call the address verified, so Google joins the account and
        // the password stays, as the next line confirms.
        QCOMPARE(google.uid, uid);
        QCOMPARE(store->account(uid)->providers, (QStringList{"password", "google.com"}));
        store->updateProfile(uid, QStringLiteral("Karim B."), std::nullopt);
        QCOMPARE(store->account(uid)->displayName, "Karim B.");
        store->updatePassword(uid, "new-secret");
        QCOMPARE(store->signIn("karim@feustop.dz", "new-secret").uid, uid);
    }

    void oneVisibleAddressIsOneAccount_data() {
        QTest::addColumn<QString>("signedUpAs");
        QTest::addColumn<QString>("typedAs");
        QTest::addColumn<bool>("sameAccount");
        // The accented letter is one character here and an e with a combining mark below. They
        // look alike on screen but differ as strings.
        const QString composed = QString::fromUtf8("m\u00e9lanie@feustop.dz");
        const QString decomposed = QString::fromUtf8("me\u0301lanie@feustop.dz");
        QTest::newRow("decomposed, then composed") << decomposed << composed << true;
        QTest::newRow("composed, then decomposed") << composed << decomposed << true;
        QTest::newRow("decomposed, then composed in capitals")
            << decomposed << QString::fromUtf8("M\u00c9LANIE@FeuStop.dz") << true;
        // The circumflex and the dot below are typed in opposite orders. Unicode normalization
        // puts such marks into one fixed order, which makes the two equal.
        QTest::newRow("accents in either order")
            << QString::fromUtf8("nguye\u0302\u0323n@feustop.dz")
            << QString::fromUtf8("NGUYE\u0323\u0302N@feustop.dz") << true;
        QTest::newRow("without the accent: another address") << decomposed << "melanie@feustop.dz" << false;
    }
    void oneVisibleAddressIsOneAccount() {
        QFETCH(QString, signedUpAs);
        QFETCH(QString, typedAs);
        QFETCH(bool, sameAccount);
        // Guards the table itself: if an editor turned both into one form, the test would pass
        // without testing anything.
        QVERIFY(signedUpAs != typedAs);
        const QString uid = store_->signUp(signedUpAs, "melanie-1").uid;
        // The address is kept as it was typed. Just the key used for finding the account is folded
        // and composed.
        QCOMPARE(store_->account(uid)->email, signedUpAs);
        if (!sameAccount) {
            QCOMPARE(errorCode([&] { store_->signIn(typedAs, "melanie-1"); }), "user-not-found");
            QVERIFY(store_->signUp(typedAs, "melanie-2").uid != uid);
            return;
        }
        QCOMPARE(errorCode([&] { store_->signUp(typedAs, "melanie-2"); }), "email-already-in-use");
        QCOMPARE(store_->signIn(typedAs, "melanie-1").uid, uid);
        QCOMPARE(errorCode([&] { store_->reauthenticate(uid, typedAs, "melanie-1"); }), "");
        // Last on purpose: the address was not verified at sign-up, so Google's verified owner
        // takes the account over and its password ends.
        QCOMPARE(store_->signInWithGoogle({"google-melanie", typedAs, true, "", "", "", ""}).uid, uid);
    }

    void olderFilesFindTheirAccountsByEveryFormOfTheAddress() {
        QTemporaryDir folder;
        const QString decomposed = QString::fromUtf8("me\u0301lanie@feustop.dz");
        const QString composed = QString::fromUtf8("m\u00e9lanie@feustop.dz");
        // The same visible address twice: the breach an older file may already hold.
        writeFirstReleaseFile(folder.path(),
                              {{"OldMelanieDecomposedAccount1", decomposed, "old-secret-1", "t1"},
                               {"OldMelanieComposedAccount002", composed, "old-secret-2", "t2"},
                               {"OldKarimAccountOldKarimAcc03", "karim@feustop.dz", "old-secret-3", "t3"}});
        if (QTest::currentTestFailed()) return;

        // The account already holding the composed key keeps the address; the
        // other one keeps its key and its sessions.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("OldMelanieDecomposedAccount1.*keeps its old e-mail key"));
        // Opened twice, because the clash is still in the file after the first upgrade and must be
        // settled the same way the next time.
        for (int opening = 0; opening < 2; ++opening) {
            const auto store = openStore(folder.path());
            // The decomposed address leads to the composed account and takes that one's password,
            // since a typed address is composed before the search.
            QCOMPARE(store->signIn(decomposed, "old-secret-2").uid, "OldMelanieComposedAccount002");
            QCOMPARE(store->signIn(composed.toUpper(), "old-secret-2").uid, "OldMelanieComposedAccount002");
            QCOMPARE(store->signIn("KARIM@feustop.dz", "old-secret-3").uid, "OldKarimAccountOldKarimAcc03");
            QCOMPARE(errorCode([&] { store->signUp(decomposed, "another-1"); }), "email-already-in-use");
        }
        // The other account can no longer be reached by its address, but its refresh token still
        // opens it, so its user isn't thrown out.
        QCOMPARE(openStore(folder.path())->refresh("t1").uid, "OldMelanieDecomposedAccount1");
    }

    void twoStoresOpenOneNewFolderAtOnce() {
        // Two threads open the same folder at start-up; the race is narrow, so it is run many times.
        for (int round = 0; round < 60; ++round) {
            QTemporaryDir folder;
            std::unique_ptr<AccountStore> stores[2];
            QString failures[2];
            // Holds both threads at the start line until both exist. Without it, the first could
            // be finished before the second begins.
            std::atomic<bool> go = false;
            const auto open = [&](int i) {
                while (!go) std::this_thread::yield();
                // Caught inside the thread, since an exception that leaves a thread ends the whole
                // program. Each thread writes its own slot, so no lock is needed.
                try {
                    stores[i] = openStore(folder.path());
                } catch (const std::exception& error) {
                    failures[i] = QString::fromUtf8(error.what());
                }
            };
            std::thread first(open, 0), second(open, 1);
            go = true;
            // Joined before the results are read, which makes what the threads wrote visible here.
            first.join();
            second.join();
            QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));

            // One key and one set of tables: each store accepts what the other issued.
            const AccountSession session =
                stores[0]->signInWithGoogle({"google-amel", amel, true, "", "", "", ""});
            // Had each store made its own key, this token of the other one would be refused as
            // invalid.
            QCOMPARE(stores[1]->verifyToken(session.idToken, now_).uid, session.uid);
            QCOMPARE(stores[1]->refresh(session.refreshToken).uid, session.uid);
            QCOMPARE(stores[1]->signInWithGoogle({"google-amel", amel, true, "", "", "", ""}).uid,
                     session.uid);
        }
    }

    void everyBackEndFileIsForTheOwnerOnly_data() {
        QTest::addColumn<bool>("leftOpenBefore");
        QTest::newRow("new folder") << false;
        QTest::newRow("files an older version left open to others") << true;
    }
    void everyBackEndFileIsForTheOwnerOnly() {
        QFETCH(bool, leftOpenBefore);
        QTemporaryDir root;
        // Two levels deep, so the back end must make the parent too and its mode can be checked at
        // the end.
        const QString folder = root.filePath("data/backend");
        // Keeps the raw connections open until the test ends. Closing them earlier could remove
        // the journal files this case is about.
        std::vector<std::unique_ptr<WalReader>> readers;
        if (leftOpenBefore) {
            // A temporary that closes at the end of the statement, leaving the files of an earlier
            // run behind.
            BackEndInFolder(folder).use();
            // Mails were always written for the owner only.
            QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QString path = entries.next();
                if (!path.endsWith(".eml"))
                    QCOMPARE(
                        ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644),
                        0);
            }
            // The iterator lists what is in the folder but not the folder itself.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            // Journal files of another connection, made with the open mode of their database.
            for (const char* database : {"accounts.sqlite", "documents.sqlite", "files.sqlite"})
                readers.push_back(std::make_unique<WalReader>(QDir(folder).filePath(database)));
            // Makes sure the case really starts from a loose journal file. Otherwise the
            // tightening checked below would have nothing to do.
            QCOMPARE(modeOf(QDir(folder).filePath("accounts.sqlite-shm")), 0644);
        }

        // With this mask a file made without an explicit mode would come out as 0664 and a folder
        // as 0775. The strict modes must therefore come from the back end.
        const UmaskScope permissive(0002);
        BackEndInFolder backEnd(folder);
        // The store objects stay alive after this, so their journal files are still there to be
        // listed.
        backEnd.use();

        QStringList all;
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) all << entries.next();
        // The names are checked first, because the mode check below covers just what was found and
        // would say nothing about a missing file.
        for (const QString name :
             {"accounts.sqlite", "accounts.sqlite-wal", "accounts.sqlite-shm", "documents.sqlite",
              "documents.sqlite-wal", "documents.sqlite-shm", "files.sqlite", "files.sqlite-wal",
              "files.sqlite-shm", "token_key", "outbox", "files"})
            QVERIFY2(all.contains(QDir(folder).filePath(name)), qPrintable(name));
        QVERIFY(
            std::any_of(all.begin(), all.end(), [](const QString& path) { return path.endsWith(".eml"); }));
        QVERIFY(std::any_of(all.begin(), all.end(),
                            [](const QString& path) { return path.endsWith("/pictures/avatar.png"); }));

        all << folder;
        // Gathers each path with its octal mode, so one failure shows them together and not just
        // the first.
        QStringList loose;
        for (const QString& path : all)
            if (modeOf(path) != (QFileInfo(path).isDir() ? 0700 : 0600))
                loose << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join('\n')));
        // A parent made for the data folder is no wider.
        if (!leftOpenBefore) QCOMPARE(modeOf(root.filePath("data")), 0700);
    }

    void secretsNeverReachTheDatabaseOrTheLog() {
        const QString password = QStringLiteral("Zq9-kept-secret");
        const QString wrongGuess = QStringLiteral("Wrong-guess-77");
        // Messages are collected here until the handler is put back. captureMessage prints
        // nothing, so they don't appear in the test's output.
        QStringList log;
        capturedLog = &log;
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

        const AccountSession signedUp = store_->signUp("nadia@feustop.dz", password);
        const AccountSession signedIn = store_->signIn("nadia@feustop.dz", password);
        const AccountSession refreshed = store_->refresh(signedIn.refreshToken);
        // A wrong guess is a secret too: it is often the right password with one slip.
        QCOMPARE(errorCode([&] { store_->signIn("nadia@feustop.dz", wrongGuess); }), "wrong-password");
        store_->signOut(signedUp.refreshToken);

        // The old handler returns before the list is let go, so no message can arrive for a list
        // that is gone.
        qInstallMessageHandler(previous);
        capturedLog = nullptr;
        // The log does record these events, so an empty log cannot pass by accident.
        QVERIFY(log.join('\n').contains(signedUp.uid));

        // Recent commits can still be in the -wal file and not yet in the database, so both are
        // searched.
        const auto storedBytes = [&] {
            return readFileOrEmpty(dir_.filePath("accounts.sqlite")) +
                   readFileOrEmpty(dir_.filePath("accounts.sqlite-wal"));
        };
        // Read once with the store open and once after closing, when SQLite has moved the journal
        // into the main file.
        const QByteArray whileOpen = storedBytes();
        store_.reset();
        const QByteArray stored = whileOpen + storedBytes();
        // Shows that the account's row is among the bytes. Without this, an empty read would pass
        // as free of secrets.
        QVERIFY(stored.contains("nadia@feustop.dz"));

        QStringList secrets{password, wrongGuess};
        for (const AccountSession& session : {signedUp, signedIn, refreshed})
            secrets << session.idToken << session.refreshToken;
        for (const QString& secret : secrets) {
            QVERIFY2(!stored.contains(secret.toUtf8()), qPrintable(secret));
            QVERIFY2(!log.join('\n').contains(secret), qPrintable(secret));
        }
        // A refresh token is text over raw bytes. Storing those bytes would give the secret away
        // too, and the search for the text would miss it.
        for (const AccountSession& session : {signedUp, signedIn, refreshed})
            QVERIFY(!stored.contains(*backend::base64Url::decode(session.refreshToken.toLatin1())));
    }
};

QTEST_GUILESS_MAIN(AccountStoreTest)
#include "tst_account_store.moc"
