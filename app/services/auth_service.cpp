/*
 * Signs users in and out, changes their accounts and keeps their profile documents in step. Two
 * feeds carry the state: firebaseUserStream() repeats the sign-in plugin's account changes, and
 * userStream() follows it with a watch on that account's document under users. Both start at first
 * use and live in SignedInUserState, so reading them needs a running AppServices. Sign-ups, Google
 * sign-ins and Google links end in _updateUserData(), which merges what is known of the user into
 * the profile. Where an action touches both account and document, the order decides what a refusal
 * leaves unchanged.
 */
#include "services/auth_service.h"

#include <QDebug>
#include <stdexcept>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "engine/async/first_where.h"
#include "engine/database/database_error.h"
#include "engine/error_guard.h"
#include "engine/plugins/backend_core_plugin.h"
#include "interceptors/auth_token_type.h"
#include "models/firebase_user_exist_exception.h"
#include "models/my_fb_user.h"
#include "models/no_firebase_user_exception.h"
#include "services/app_services.h"
#include "services/database/collection_reference.h"
#include "services/database/database_field.h"
#include "services/database/document_reference.h"
#include "services/dynamic_link_service.h"
#include "services/profile_merge.h"
#include "services/service_ui.h"
#include "services/signed_in_user_state.h"
#include "services/store_service.h"
#include "services/update/new_version.h"
#include "services/uri_extension.h"
#include "utils/local_s.h"
#include "utils/platform_plugins.h"

namespace {

using Account = engine::SignInAccount;

// Looked up on each call, and throws when no plugin is installed; inside a coroutine that error
// comes out where the task is awaited.
engine::SignInPlugin& auth() {
    auto* plugin = PlatformPlugins::signIn();
    if (!plugin) throw std::runtime_error("No sign-in service");
    return *plugin;
}

Database db() {
    return Database::instance();
}

// Our own refusals carry their text as both code and message.
[[noreturn]] void failSignIn(const QString& text) {
    throw engine::SignInError(text, text);
}

// The feed's latest account; a feed that has sent nothing yet and one that says signed out both
// give null. Reading it starts the feed, whereas auth().currentAccount() asks the plugin itself.
std::optional<Account> currentAccount() {
    return AuthService::firebaseUserStream().value().value_or(std::nullopt);
}

DatabaseQuery usersWithEmail(const QString& email) {
    return db()
        .collection(QStringLiteral("users"))
        .where(QStringLiteral("email"), engine::db::FilterOp::Equal, email);
}

// The invitations of the referrer link, when it carries the back end's token
// for them: a hand-made link without one invites nobody.
QCoro::Task<User::Roles> referrerInvites() {
    auto referrer = DynamicLinkService::getReferrerLink();
    const QUrl link = co_await std::move(referrer);
    User::Roles invites;
    if (UriExtension::storeInviteToken(link).isEmpty()) co_return invites;
    if (const auto fromLink = UriExtension::storeInvite(link))
        for (auto it = fromLink->constBegin(); it != fromLink->constEnd(); ++it)
            invites.emplace(it.key(), *it);
    co_return invites;
}

// A watch started for an account that has since left ends with this error
// before the account change reaches the watcher, which then shows no profile.
bool endedWithItsAccount(const std::exception_ptr& error) {
    // An exception_ptr shows its type only by being rethrown, so it must not be null here.
    try {
        std::rethrow_exception(error);
    } catch (const engine::db::CallerChangedError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Watches the profile of the signed-in account for as long as that account stays.
void watchDocumentOf(SignedInUserState& watch, engine::ValueSubject<std::optional<User>>& users,
                     const std::optional<Account>& account) {
    // An account without a uid is treated like no account. After a1, a reload of a1 returns at the
    // next check while its watch is active, a change to b2 cancels the watch on users/a1 and opens
    // users/b2, and a sign-out cancels it and sends null.
    const QString uid = account ? account->uid : QString();
    // A reload of the same account goes on with the same watch.
    if (!uid.isEmpty() && uid == watch.watchedUid && watch.document.isActive()) return;
    // Cancelled before a new watch is opened, so the old account's document stops feeding the
    // subject first.
    watch.document.cancel();
    watch.watchedUid = uid;
    if (uid.isEmpty()) {
        users.add(std::nullopt);
        return;
    }
    watch.document = db().doc(QStringLiteral("users/") + uid)
                         .snapshots()
                         .listen(
                             [users](const engine::db::DocumentSnapshot& snapshot) mutable {
                                 // Signed in without a profile document counts as no user. A
                                 // document that cannot be read is sent on as an error instead,
                                 // and that does not cancel the watch, so a later readable version
                                 // can still arrive.
                                 if (!snapshot.data) return users.add(std::nullopt);
                                 std::optional<User> user;
                                 try {
                                     user = User::fromJson(*snapshot.data);
                                 } catch (...) {
                                     return users.addError(std::current_exception());
                                 }
                                 users.add(std::move(user));
                             },
                             [users](const std::exception_ptr& error) mutable {
                                 if (!endedWithItsAccount(error)) users.addError(error);
                             });
}

// Google, then confirms that the picked Google account is this account's own
// before signing in again with it: the sign-in client has no re-authentication
// by Google credential, and a fresh sign-in as someone else must not happen.
QCoro::Task<> reauthenticateWithGoogle(Account account) {
    // The account is taken by value because the coroutine is suspended at its awaits, when a
    // reference to the caller's object might no longer hold.
    auto picking = auth().googleSignIn();
    const std::optional<engine::GoogleAccount> google = co_await std::move(picking);
    if (!google) failSignIn(QStringLiteral("No google user found"));
    // The e-mails are compared before the credential is used, ignoring letter case, so a different
    // account is turned away while the session is still untouched. The uid is known only from the
    // sign-in's outcome and is compared after it.
    if (google->email.compare(account.email, Qt::CaseInsensitive) != 0)
        throw engine::SignInError(QStringLiteral("user-mismatch"),
                                  QStringLiteral("The Google account is not the one signed in"));
    auto signingIn = auth().signInWithGoogle(google->credential);
    const engine::SignInOutcome again = co_await std::move(signingIn);
    if (again.account.uid != account.uid)
        throw engine::SignInError(QStringLiteral("user-mismatch"),
                                  QStringLiteral("The Google account is not the one signed in"));
}

// Awaits a task, drops its result and swallows whatever it throws. signOut() wraps both of its
// sign-outs in it, so that one failing does not keep the other from being awaited.
template <class T>
QCoro::Task<> ignoringFailure(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

}  // namespace

// The plugin's account changes, passed into a subject that AppServices keeps. The started flag is
// set before listening, so a call made while the feed starts does not open a second one. It is set
// without a plugin too, and the feed is then not tried again by these services.
engine::ValueSubject<std::optional<Account>>& AuthService::firebaseUserStream() {
    SignedInUserState& state = AppServices::current().signedInUser();
    if (!state.accountFeedStarted) {
        state.accountFeedStarted = true;
        // The host installs the sign-in client before the logic first asks; the
        // feed lasts as long as the app's services.
        if (auto* plugin = PlatformPlugins::signIn()) {
            state.accountFeed = plugin->accountChanges().listen(
                [made = state.account](const std::optional<Account>& account) mutable { made.add(account); },
                [made = state.account](const std::exception_ptr& error) mutable { made.addError(error); });
        }
    }
    return state.account;
}

engine::ValueSubject<std::optional<User>>& AuthService::userStream() {
    SignedInUserState& state = AppServices::current().signedInUser();
    if (!state.userFeedStarted) {
        state.userFeedStarted = true;
        // The state owns this feed, so it never outlives the state it writes to.
        state.accounts = firebaseUserStream().stream().listen(
            [watch = &state](const std::optional<Account>& account) {
                // Read before lastAccount is replaced. For the accounts u1, u1 again, none, u1,
                // the window is focused at the first and the last: the repeat has the same uid,
                // and the sign-out in between forgets it.
                const QString lastUid = watch->lastAccount ? watch->lastAccount->uid : QString();
                if (account && account->uid != lastUid) ServiceUi::instance().focusWindow();
                watch->lastAccount = account;
                watchDocumentOf(*watch, watch->user, account);
            },
            [made = state.user](const std::exception_ptr& error) mutable { made.addError(error); });
    }
    return state.user;
}

// Leaves out the nulls, which is what makes the dereference in map() valid. A listener therefore
// gets no event when the user signs out or has no profile.
engine::Stream<User> AuthService::mustUserStream() {
    return userStream()
        .stream()
        .where([](const std::optional<User>& user) { return user.has_value(); })
        .map([](const std::optional<User>& user) { return *user; });
}

std::optional<QString> AuthService::uid() {
    // Taken from the profile, not from the account: null until the profile document has arrived,
    // and for an account that has none.
    const auto user = userStream().value().value_or(std::nullopt);
    if (!user) return std::nullopt;
    return user->uid;
}

// Gives the plugin's ID token. With no signed-in account in the feed yet, it first waits up to
// signInWait() for one, which covers calls made while the app is still starting. Only the timeout
// is turned into a new error; others pass unchanged. An empty token comes back as null.
QCoro::Task<std::optional<QString>> AuthService::token(bool forceRefresh) {
    const auto signedIn = [](const std::optional<Account>& account) {
        return account && !account->uid.isEmpty();
    };
    if (!signedIn(currentAccount())) {
        try {
            auto arriving = engine::firstWhere<std::optional<Account>>(firebaseUserStream().stream(),
                                                                       signedIn, AuthTokenType::signInWait());
            co_await std::move(arriving);
        } catch (const engine::TimeoutError&) {
            throw std::runtime_error("No user is signed in");
        }
    }
    auto asking = auth().idToken(forceRefresh);
    const QString token = co_await std::move(asking);
    if (token.isEmpty()) co_return std::nullopt;
    co_return token;
}

// Asks the plugin alone: a remembered Google account or a signed-in one is enough, whether or not
// the feeds have started or a profile exists.
bool AuthService::isCurrentUserCache() {
    return auth().googleCurrentAccount().has_value() || auth().currentAccount().has_value();
}

QCoro::Task<bool> AuthService::userExists(QString email) {
    auto counting = usersWithEmail(email).count();
    const qint64 count = co_await std::move(counting);
    co_return count >= 1;
}

QCoro::Task<> AuthService::emailSignIn(QString email, QString password) {
    // The password is tried only if exactly one profile has this e-mail; with a count of 0 the
    // plugin is not asked to sign in at all. Unlike googleSignIn(), this writes no profile.
    auto counting = usersWithEmail(email).count();
    const qint64 count = co_await std::move(counting);
    if (count != 1) throw NoFirebaseUserException(QStringLiteral("no_user"));
    auto signingIn = auth().signInWithEmail(email, password);
    co_await std::move(signingIn);
}

// Creates the account, then its profile. The plugin is given only the e-mail and password, so the
// names and phone number travel in oldUser to _updateUserData(), together with the invitations of
// the referrer link.
QCoro::Task<> AuthService::emailSignUp(QString email, QString firstName, QString lastName, QString password,
                                       QString phoneNumber) {
    auto counting = usersWithEmail(email).count();
    const qint64 count = co_await std::move(counting);
    if (count == 1) throw FirebaseUserExistException(QStringLiteral("user_exist"));
    auto creating = auth().createAccount(email, password);
    const engine::SignInOutcome result = co_await std::move(creating);
    // Not awaited, so the sign-up goes on while the mail is being sent. The mail needs the account
    // just created to be the plugin's current one.
    engine::detach(sendEmailVerification(result.account));
    auto reading = referrerInvites();
    const User::Roles invites = co_await std::move(reading);
    const User oldUser{.uid = result.account.uid,
                       .active = result.account.emailVerified,
                       .requestDelete = false,
                       .email = email,
                       .firstName = firstName,
                       .lastName = lastName,
                       .phoneNumber = phoneNumber,
                       .stores = {},
                       .invites = invites};
    auto saving = _updateUserData(result, std::nullopt, oldUser);
    co_await std::move(saving);
}

QCoro::Task<> AuthService::googleSignIn() {
    auto picking = auth().googleSignIn();
    const std::optional<engine::GoogleAccount> google = co_await std::move(picking);
    // Picking no account is not a failure here: the task ends with nobody signed in and nothing
    // written.
    if (!google) co_return;
    auto signingIn = auth().signInWithGoogle(google->credential);
    const engine::SignInOutcome result = co_await std::move(signingIn);
    auto saving = _updateUserData(result, google);
    co_await std::move(saving);
}

QCoro::Task<> AuthService::_updateUserData(engine::SignInOutcome result,
                                           std::optional<engine::GoogleAccount> googleAccount,
                                           std::optional<User> oldUser) {
    // Collects what is known from the sign-in, the picked Google account, the sign-up form and the
    // stored profile, and leaves it to ProfileMerge to combine them.
    ProfileMerge::Sources sources{.result = result, .googleAccount = googleAccount, .oldUser = oldUser};
    // The outcome's uid names the document to read and write; oldUser's uid is used only when that
    // one is empty.
    const QString uid = !result.account.uid.isEmpty() ? result.account.uid
                        : oldUser                     ? oldUser->uid
                                                      : QString();
    auto readingProfile = StoreService::getUser(uid);
    sources.existing = co_await std::move(readingProfile);
    // Only an account without a stored profile has the link's invitations read here, so signing in
    // again with the same link does not bring them in a second time.
    if (!sources.existing) {
        auto readingInvites = referrerInvites();
        sources.linkInvites = co_await std::move(readingInvites);
    }

    JsonMap json = ProfileMerge::merged(sources).json();
    // Added after the merge and only for a new user, with the time supplied by the server. The
    // write below merges as well, so stored fields that the JSON does not name are kept.
    if (result.isNewUser) json.insert(QStringLiteral("createdAt"), DatabaseField::serverTimestamp());
    auto writing =
        db().doc(QStringLiteral("users/") + uid).set(json.toMap(), DocumentReference::SetMode::Merge);
    co_await std::move(writing);
}

// Works in a fixed order: a new e-mail is sent for confirmation, the document is written, then the
// account is renamed. A failure at one step stops the later ones, and a refused name also undoes
// the document.
QCoro::Task<> AuthService::updateUser(User user) {
    const std::optional<Account> account = auth().currentAccount();
    if (!account) throw std::runtime_error("No user found");

    QVariantMap fields = user.json().toMap();
    // The comparison heeds letter case, so a change of case alone also asks for confirmation. When
    // the account has no e-mail, the field is dropped from the write and the stored value stays as
    // it is.
    if (user.email && *user.email != account->email) {
        // Nothing changes before the new address is confirmed: asked first,
        // so a refusal leaves the profile as it was.
        auto verifying = auth().verifyBeforeUpdateEmail(*user.email, _emailVerificationSettings());
        co_await std::move(verifying);
        // The document keeps the address the account has until the new one is confirmed.
        if (account->email.isEmpty())
            fields.remove(QStringLiteral("email"));
        else
            fields.insert(QStringLiteral("email"), account->email);
    }
    const DocumentReference document = db().doc(QStringLiteral("users/") + user.uid);
    const bool renaming = account->displayName != user.displayName();
    // What the document held, to put back should the account refuse its new name.
    QVariantMap before;
    if (renaming) {
        auto reading = document.get();
        const engine::db::DocumentSnapshot stored = co_await std::move(reading);
        const QVariantMap data = stored.data.value_or(QVariantMap());
        // Notes only the fields about to be written. If the document holds the name Ana and no
        // phone, and the write brings Eva and a phone, the result is Ana plus a delete marker for
        // the phone, so the undo also removes what was added.
        for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
            before.insert(field.key(), data.contains(field.key()) ? data.value(field.key())
                                                                  : DatabaseField::deleteField());
    }
    // The document first: a refused write leaves the account's name alone.
    auto writing = document.update(fields);
    co_await std::move(writing);
    if (!renaming) co_return;

    // The failure is kept and dealt with after the try block because C++ allows no co_await inside
    // a catch handler, and the undo has to be awaited.
    std::exception_ptr failure;
    try {
        auto naming = auth().updateProfile(user.displayName(), std::nullopt);
        co_await std::move(naming);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    try {
        auto restoring = document.update(before);
        co_await std::move(restoring);
    } catch (...) {
        // A failed undo is only logged, so that the caller still gets the account's refusal, the
        // cause of it all.
        qWarning().noquote() << "The profile was not put back after the account refused its name:"
                             << engine::describeError(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> AuthService::updateImageUrl(QString url) {
    const std::optional<Account> account = auth().currentAccount();
    if (!account) throw std::runtime_error("No user found");
    // The account goes first here, so if it refuses the picture the document is not written.
    auto updatingProfile = auth().updateProfile(std::nullopt, url);
    co_await std::move(updatingProfile);
    const QVariantMap fields{{QStringLiteral("avatar"), url}};
    auto writing = db().doc(QStringLiteral("users/") + account->uid).update(fields);
    co_await std::move(writing);
}

QCoro::Task<> AuthService::setPassword(QString password) {
    if (!auth().currentAccount()) throw std::runtime_error("No user found");
    auto updating = auth().updatePassword(password);
    co_await std::move(updating);
    auto reloading = auth().reload();
    co_await std::move(reloading);
    // Started but not awaited: the caller's task can finish while the sign-out is still running,
    // and does not report how it went.
    engine::detach(signOut());
}

QCoro::Task<> AuthService::changePassword(QString oldPassword, QString newPassword) {
    const std::optional<Account> account = auth().currentAccount();
    if (!account) throw std::runtime_error("No user found");
    if (account->email.isEmpty()) throw std::runtime_error("No email found");
    // The old password is proved first, so a wrong one ends the call before the new one is sent.
    auto confirming = auth().reauthenticate(account->email, oldPassword);
    co_await std::move(confirming);
    auto updating = auth().updatePassword(newPassword);
    co_await std::move(updating);
    auto reloading = auth().reload();
    co_await std::move(reloading);
    engine::detach(signOut());
}

QCoro::Task<> AuthService::sendPasswordResetEmail(QString email) {
    // Needs no signed-in account, only the plugin, since the e-mail comes from the caller.
    auto sending = auth().sendPasswordResetEmail(email, _emailVerificationSettings());
    co_await std::move(sending);
}

QCoro::Task<> AuthService::confirmPasswordReset(QString code, QString newPassword) {
    auto confirming = auth().confirmPasswordReset(code, newPassword);
    co_await std::move(confirming);
}

QCoro::Task<> AuthService::applyActionCode(QString code) {
    auto applying = auth().applyActionCode(code);
    co_await std::move(applying);
}

QCoro::Task<> AuthService::sendEmailVerification(std::optional<Account> account) {
    const std::optional<Account> signedIn = auth().currentAccount();
    // An account passed in wins over the feed's. With neither, the task ends quietly and no mail
    // is sent; but if the plugin's own current account is missing or has another uid, the call
    // fails.
    const std::optional<Account> target = account ? account : currentAccount();
    if (!target) co_return;
    // The sign-in client mails only the account signed in here.
    if (!signedIn || signedIn->uid != target->uid) failSignIn(QStringLiteral("No user found"));
    auto sending = auth().sendEmailVerification(_emailVerificationSettings());
    co_await std::move(sending);
}

QCoro::Task<> AuthService::linkWithGoogle() {
    const std::optional<Account> account = currentAccount();
    if (!account) co_return;
    if (account->email.isEmpty()) failSignIn(QStringLiteral("No email found"));
    auto picking = auth().googleSignIn();
    const std::optional<engine::GoogleAccount> google = co_await std::move(picking);
    // Picking no account is an error here, unlike in googleSignIn(), though a call with nobody
    // signed in returns quietly.
    if (!google) failSignIn(QStringLiteral("No google user found"));
    // A Google account with the account's own e-mail links like any other.
    auto linking = auth().linkWithGoogle(google->credential);
    // The link's outcome is what _updateUserData() merges into the profile, and it must carry a
    // uid to name the document; the check below stops before anything is written.
    const engine::SignInOutcome result = co_await std::move(linking);
    if (result.account.uid.isEmpty()) failSignIn(QStringLiteral("No user found"));
    auto saving = _updateUserData(result, google);
    co_await std::move(saving);
    auto reloading = auth().reload();
    co_await std::move(reloading);
}

// For a signed-in account both ways through end in a SignInError, so callers, deleteAccount()
// among them, have to expect one.
QCoro::Task<> AuthService::linkWithFacebook() {
    const std::optional<Account> account = currentAccount();
    if (!account) co_return;
    if (account->email.isEmpty()) failSignIn(QStringLiteral("No email found"));
    // There is no Facebook login on the desktop: the login never gives a token.
    failSignIn(QStringLiteral("No facebook user found"));
}

QCoro::Task<> AuthService::unlinkProvider(ProviderId provider) {
    if (!currentAccount()) co_return;
    // Asked before the unlinking, while the session's provider is still linked. A session opened
    // with Google ends when Google is unlinked, but goes on when the password is. If the name
    // gives no ProviderId, current is null, equals no provider, and the session goes on too.
    auto asking = auth().signInProvider();
    const QString signInProvider = co_await std::move(asking);
    const std::optional<ProviderId> current = ProviderId::fromString(signInProvider);
    auto unlinking = auth().unlink(provider.string());
    co_await std::move(unlinking);
    auto reloading = auth().reload();
    co_await std::move(reloading);
    if (current == provider) {
        auto signingOut = signOut();
        co_await std::move(signingOut);
    }
}

// Deletes nothing itself: it confirms who is asking, then flags the profile as inactive with
// deletion requested. The first matching provider decides how, so an account with both a password
// and Google is confirmed by password; the argument goes unused for Google.
QCoro::Task<> AuthService::deleteAccount(QString password) {
    const std::optional<Account> account = currentAccount();
    if (!account) co_return;
    bool requiresRecentLogin = false;
    try {
        if (MyFBUser::has_password_provider(account->providers)) {
            auto confirming = auth().reauthenticate(account->email, password);
            co_await std::move(confirming);
        } else if (MyFBUser::has_google_com_provider(account->providers)) {
            auto confirming = reauthenticateWithGoogle(*account);
            co_await std::move(confirming);
        } else if (MyFBUser::has_facebook_com_provider(account->providers)) {
            auto confirming = linkWithFacebook();
            co_await std::move(confirming);
        }
        const QVariantMap request{{QStringLiteral("active"), false}, {QStringLiteral("requestDelete"), true}};
        auto flagging = db().doc(QStringLiteral("users/") + account->uid).update(request);
        co_await std::move(flagging);
    } catch (const engine::SignInError& error) {
        // Just this code becomes the plain error thrown at the end. Other sign-in errors, such as
        // user-mismatch from the Google check, are passed on as they are, and errors of other
        // types are not caught here.
        if (error.code() != QLatin1String("requires-recent-login")) throw;
        requiresRecentLogin = true;
    }
    if (requiresRecentLogin) throw std::runtime_error("Requires recent login");
}

QCoro::Task<> AuthService::signOut() {
    // The store id is changed before either sign-out starts, so it does not depend on how they
    // end.
    StoreService::changeLocalStoreID(QString());
    // Facebook has no login here, so there is nothing to log out of.
    QCoro::Task<> google = ignoringFailure(auth().googleSignOut());
    QCoro::Task<> backEnd = ignoringFailure(auth().signOut());
    co_await std::move(google);
    co_await std::move(backEnd);
}

QCoro::Task<> AuthService::setLanguageCode(std::optional<QString> code) {
    // Without a code the app's own language is used. Nothing is awaited, so the plugin has been
    // given the code by the time the call returns.
    auth().setLanguageCode(code.value_or(LocalS::languageCode()));
    co_return;
}

// Shared by the verification, address-change and password-reset mails. A missing core plugin and a
// missing or empty site setting both lead to the default site.
engine::EmailActionSettings AuthService::_emailVerificationSettings() {
    QString site;
    if (const auto* core = PlatformPlugins::backendCore())
        site = core->deploymentSettings().value(QStringLiteral("web/site"));
    return {.continueUrl = site.isEmpty() ? QStringLiteral("https://tavok.app") : site,
            .handleCodeInApp = true,
            .androidPackageName = NewVersion::packageName(),
            .androidInstallApp = true};
}
