/*
 * Drives the profile page as a user would: a test signs an account up, opens the page through the
 * router, types and clicks, then checks the shown user, the stored document, the mails or the
 * toasts. The account has to exist before the page is opened, because the page edits the signed-in
 * user's profile. Saves, uploads and live updates finish in the event loop, so their results are
 * waited for, while checks without a wait state what must hold as soon as the click returns. Tests
 * that swap plugins or the interface language put them back after the step that needed them.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include "account_pages_fixture.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/async/detach.h"
#include "engine/database/database_error.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "engine/plugins/file_selector_plugin.h"
#include "pages/auth/danger_zone.h"
#include "pages/auth/delete_account_dialog.h"
#include "pages/auth/linked_accounts.h"
#include "pages/auth/profile_page.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_name.h"
#include "services/dynamic_link_service.h"
#include "services/failure_text.h"
#include "shared/address_picker/address_picker.h"
#include "shared/avatars/add_photo_button.h"
#include "shared/crop_dialog.h"
#include "shared/drawer/my_drawer.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/one_line_label.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "tests/support/icon_text_buttons.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"
#include "tests/support/outbox.h"
#include "tests/support/picture_choice.h"
#include "utils/platform_plugins.h"

using namespace testing;

namespace {

// The back end's database, refusing every write as its rules would refuse one.
class RefusingDatabase : public engine::CloudDatabasePlugin {
public:
    // Keeps a plain reference and owns nothing, so the wrapped database has to outlive this
    // object. Reads, counts and watches are handed on to it, which leaves writing as the one thing
    // that fails.
    explicit RefusingDatabase(engine::CloudDatabasePlugin& real) : real_(real) {}
    QCoro::Task<engine::db::DocumentSnapshot> get(QString path) override {
        return real_.get(std::move(path));
    }
    QCoro::Task<QList<engine::db::DocumentSnapshot>> query(engine::db::Query query) override {
        return real_.query(std::move(query));
    }
    QCoro::Task<qint64> count(engine::db::Query query) override { return real_.count(std::move(query)); }
    QCoro::Task<engine::db::AggregateResult> aggregate(engine::db::AggregateQuery aggregate) override {
        return real_.aggregate(std::move(aggregate));
    }
    // The batch is dropped unread and nothing reaches the real database. The error carries the
    // PermissionDenied code, from which the page has to make the banner text that failuresAreSaid
    // expects.
    QCoro::Task<> commit(engine::db::Batch) override {
        throw engine::db::DatabaseError(engine::db::ErrorCode::PermissionDenied,
                                        "Missing or insufficient permissions");
        // Control does not get here, but the keyword makes this function a coroutine. Without it
        // the throw would leave the plain call itself, instead of being stored in the task and
        // raised where the caller awaits it.
        co_return;
    }
    engine::Stream<engine::db::DocumentSnapshot> watch(QString path) override {
        return real_.watch(std::move(path));
    }
    engine::Stream<engine::db::QuerySnapshot> watch(engine::db::Query query) override {
        return real_.watch(std::move(query));
    }
    engine::Stream<engine::db::AggregateResult> watch(engine::db::AggregateQuery aggregate) override {
        return real_.watch(std::move(aggregate));
    }
    QString newDocumentId() override { return real_.newDocumentId(); }

private:
    engine::CloudDatabasePlugin& real_;
};

// A picture file to choose, in the folder; empty when it was not written.
QString pictureIn(const QTemporaryDir& folder) {
    QImage picture(QSize(400, 300), QImage::Format_ARGB32);
    // A QImage made from a size alone has uninitialised pixels, so it is filled before it is
    // saved.
    picture.fill(Qt::darkCyan);
    const QString file = folder.filePath("me.png");
    // A folder that could not be created makes save() return false, and the caller sees that as an
    // empty path. The file goes away with the folder, so the QTemporaryDir must stay in scope
    // while the picture is in use.
    return picture.save(file) ? file : QString();
}

// The last text the input showed, also once the input is gone.
std::shared_ptr<QString> lastShown(QLineEdit* input) {
    // Seeded with the present text, since textChanged reports later changes and an input that is
    // not touched again would otherwise read as empty.
    auto shown = std::make_shared<QString>(input->text());
    // The input is also the context object, so the connection ends with it. The lambda and the
    // caller share the string, which is why the caller can still read it after a save has closed
    // the page.
    QObject::connect(input, &QLineEdit::textChanged, input, [shown](const QString& text) { *shown = text; });
    return shown;
}

}  // namespace

// The profile page and the account deletion it opens, through the app's
// router on a whole temporary back end, with Google played on loopback.
class ProfilePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AccountPagesFixture> fixture;
    // Belongs to the test object and not to the fixture, so it keeps counting while init()
    // replaces the fixture. No two calls of newEmail() in one run give the same address.
    int nextAddress = 0;

    QString newEmail() { return QStringLiteral("amel%1@feu-stop.dz").arg(++nextAddress); }

    // The profile page once the router shows it and it has built.
    ProfilePage* openProfile(int width = 1400) {
        // The two waits are separate because the router can have created the page before its first
        // build, when its fields are not ready to be used. A null result means that one of them
        // ran out after 5 seconds. The QtTest check macros return without a value and cannot be
        // used in a function that returns a pointer, so callers check the result themselves.
        fixture->showRouter(QStringLiteral("/settings/profile"), width);
        if (!QTest::qWaitFor([&] { return fixture->shown<ProfilePage>() != nullptr; }, 5000)) return nullptr;
        ProfilePage* page = fixture->shown<ProfilePage>();
        if (!QTest::qWaitFor([page] { return page->buildCount() > 0; }, 5000)) return nullptr;
        return page;
    }

    // Works through selection and key events, as a user's typing does, so the input reports edits
    // and not just a text set by code. The text passes through empty and each partial word on the
    // way, and code listening to the input sees those states too.
    static void retype(QLineEdit* input, const QString& text) {
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }

    // The dialog is looked up right after the click without a wait, so it has to be created and
    // visible by the time click() returns. A dialog opened earlier must be gone first, or
    // findChild could return that one.
    DeleteAccountDialog* openDeletion(ProfilePage* page) {
        page->dangerZone()->deleteButton()->click();
        auto* dialog = fixture->window->findChild<DeleteAccountDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    QList<OutboxMail> mailsTo(const QString& address) const {
        // The qualifier is needed: inside the class the plain name finds this one-argument member,
        // which hides the namespace function.
        return testing::mailsTo(fixture->backend->folder(), address);
    }

    // Another device's save of the profile.
    void writeElsewhere(const QString& uid, const QVariantMap& fields) {
        // A merge write names just the fields that change, and the rest of the profile stays as
        // stored. It goes to the back end directly and not through the page's own database plugin,
        // so the page learns of it as a live change.
        engine::db::Batch batch;
        batch.append({engine::db::WriteKind::Merge, "users/" + uid, fields});
        fixture->backend->commitPastTheRules(batch);
    }
    // Opens the documents file with a store of its own, so the result is what was really written
    // and not what the app holds in memory. A missing document gives an empty map, whose values
    // then read as empty strings.
    QVariantMap storedProfile(const QString& uid) {
        backend::SqliteDocumentStore store(fixture->backend->documentsFile());
        const auto stored = store.get("users/" + uid);
        return stored ? backend::ValueCodec::decodeDocument(stored->data) : QVariantMap();
    }
    // This box holds the digits without the country prefix: 661223344 here stands for the field
    // value +213661223344. Tests put "+213" in front before they compare it with a stored number.
    static FormattedLineEdit* phoneDigits(ProfilePage* page) {
        return page->phoneField()->field()->digitsBox();
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // accounts, mails or toasts of another.
    void init() { fixture = std::make_unique<AccountPagesFixture>(); }
    void cleanup() {
        // Nothing secret was written to the log on the way.
        const QStringList leaks = fixture->log.linesWith(AccountPagesFixture::kPassword);
        // The log lines were copied out above because the log goes with the fixture. The reset
        // comes before the check because a failing QVERIFY2 returns at once and would leave the
        // fixture alive.
        fixture.reset();
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join('\n')));
    }

    // Save and every other icon-and-text button keep the icon beside the
    // label, first in reading order, in Arabic as in English.
    void iconsSitBesideTheirLabels_data() { addLanguageRows({"ar", "en"}); }
    void iconsSitBesideTheirLabels() {
        QFETCH(QString, language);
        QVERIFY(!fixture->signUpByEmail(newEmail(), true).isEmpty());
        // Set after the sign-up and before the page is opened, so the page is built in the
        // language under test.
        useInterfaceLanguage(language);
        ProfilePage* page = openProfile();
        QVERIFY(page);
        const Qt::LayoutDirection direction = directionOf(language);
        QTRY_COMPARE(page->layoutDirection(), direction);
        QTRY_VERIFY(page->saveButton()->isVisible());
        QVERIFY(!page->saveButton()->text().isEmpty());
        const QStringList faults = iconTextButtonFaults(page, direction);
        // The faults are already collected, so English can be restored before the check. A failure
        // in the Arabic row then does not leave Arabic on for the tests that follow.
        useInterfaceLanguage("en");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The save button follows whether the form differs from the stored
    // profile; a save writes it, and without the drawer beside the page the
    // start location follows.
    void theSaveCycleFollowsTheDiffersFlag() {
        QVERIFY(!fixture->signUpByEmail(newEmail(), true).isEmpty());
        ProfilePage* page = openProfile();
        QVERIFY(page);
        QVERIFY(page->completeMode());
        // The form has just been filled from the stored profile, so nothing differs yet.
        QVERIFY(!page->saveButton()->isEnabled());

        retype(page->firstNameInput(), "Amelia");
        QTRY_VERIFY(page->saveButton()->isEnabled());
        // "Amel" is the stored first name. Typing it back has to switch the button off again,
        // which shows that the form is compared with the stored values and does not merely
        // remember that it was touched.
        retype(page->firstNameInput(), "Amel");
        QTRY_VERIFY(!page->saveButton()->isEnabled());

        retype(page->lastNameInput(), "Kaci-Ali");
        QTRY_VERIFY(page->saveButton()->isEnabled());
        // The save navigates away and the router destroys the page, so a plain pointer would
        // dangle. The QPointer turns null at that moment, which is what the last check waits for.
        QPointer<ProfilePage> watched(page);
        page->saveButton()->click();
        QTRY_COMPARE(AccountPagesFixture::shownUser()->lastName, std::optional<QString>("Kaci-Ali"));
        QCOMPARE(AccountPagesFixture::shownUser()->firstName, std::optional<QString>("Amel"));
        QTRY_COMPARE(AccountPagesFixture::path(), QStringLiteral("/"));
        QTRY_VERIFY(!watched);
    }

    // Names are at most 50 characters; a refused field takes the focus and
    // its message shows in a banner, and nothing is written.
    void namesAreAtMostFiftyCharacters_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("saved");
        QTest::newRow("50") << 50 << true;
        QTest::newRow("51") << 51 << false;
    }
    void namesAreAtMostFiftyCharacters() {
        QFETCH(int, length);
        QFETCH(bool, saved);
        QVERIFY(!fixture->signUpByEmail(newEmail(), true).isEmpty());
        ProfilePage* page = openProfile();
        QVERIFY(page);
        // Made of one repeated letter, so the length is the one thing that sets the two rows
        // apart: 50 letters pass and 51 are refused.
        const QString name(length, QLatin1Char('a'));
        retype(page->firstNameInput(), name);
        QTRY_VERIFY(page->saveButton()->isEnabled());
        page->saveButton()->click();
        if (saved) {
            QTRY_COMPARE(AccountPagesFixture::shownUser()->firstName, std::optional<QString>(name));
            return;
        }
        const QString message = "Value must have a length less than or equal to 50.";
        // Read without a wait, because validation answers inside the click, before any write could
        // start.
        QCOMPARE(page->field("firstName")->errorText(), message);
        QTRY_VERIFY(fixture->toastWith(message));
        QVERIFY(page->firstNameInput()->hasFocus());
        QCOMPARE(AccountPagesFixture::shownUser()->firstName, std::optional<QString>("Amel"));
    }

    // A user who has just signed up is held on the page until the profile is
    // complete: the page asks for it and offers language and theme itself.
    void anIncompleteProfileIsAskedFor() {
        QVERIFY(!fixture->signUpByEmail(newEmail(), false).isEmpty());
        // Asks for the start location on purpose. The next check shows that the router itself
        // sends the user on to the profile.
        fixture->showRouter(QStringLiteral("/"), 1400);
        QTRY_COMPARE(AccountPagesFixture::path(), QStringLiteral("/settings/profile"));
        QTRY_VERIFY(fixture->shown<ProfilePage>());
        ProfilePage* page = fixture->shown<ProfilePage>();
        QTRY_VERIFY(fixture->toastWith("You have to fill your profile"));
        // The sign-up left the address out but gave a first name, so just the field that is really
        // missing may carry an error.
        QCOMPARE(page->field("address")->errorText(), "This field cannot be empty.");
        QVERIFY(page->field("firstName")->errorText().isEmpty());
        QVERIFY(!page->completeMode());
        QVERIFY(page->languageButton()->isVisible());
        QVERIFY(page->themeButton()->isVisible());
        QVERIFY(!page->linkedAccounts()->isVisible());
        QVERIFY(!page->dangerZone()->isVisible());
    }

    // The verification mail sent at sign-up, sent again from the badge's
    // toast, verifies the account through its link: the badge follows.
    void theVerificationLinkTurnsTheBadgeVerified() {
        const QString email = newEmail();
        QVERIFY(!fixture->signUpByEmail(email, false).isEmpty());
        // This first mail comes from the sign-up itself. It has to be there before the resend, or
        // the later count of 2 would not prove that a new mail was sent.
        QTRY_COMPARE(mailsTo(email).size(), 1);
        ProfilePage* page = openProfile();
        QVERIFY(page);
        QCOMPARE(page->verificationBadge()->property("verified"), QVariant(false));

        page->verificationBadge()->trigger();
        const QString notVerified =
            "your account is not verified yet weve sent you a verification email please check your email";
        QTRY_VERIFY(fixture->toastWith(notVerified));
        // The toast's close button doubles as its action here. The cast gives null if it is not a
        // push button, and the toast has to be fetched again because toastWith() was used above
        // just to wait for it.
        auto* resend = qobject_cast<QPushButton*>(fixture->toastWith(notVerified)->closeButton());
        QVERIFY(resend);
        QCOMPARE(resend->text(), "Resend email");
        resend->click();
        QTRY_COMPARE(mailsTo(email).size(), 2);
        QTRY_VERIFY(!fixture->toastTexts().contains(notVerified));

        // Takes the link of the newest mail, the one that was resent.
        const QUrl link = mailsTo(email).last().link;
        const QString code = QUrlQuery(link).queryItemValue("oobCode");
        QVERIFY(!code.isEmpty());
        // Hands the link straight to the service, as if the user had opened it from the mail. The
        // badge on the page that is already open must then change without a reload by the test.
        awaitTask(DynamicLinkService::_handleDeepLink(link));
        QTRY_COMPARE(page->verificationBadge()->property("verified"), QVariant(true));
        page->verificationBadge()->trigger();
        QTRY_VERIFY(fixture->toastWith("Your account is Verified"));
        // The code in the link is a credential, so it must not have reached the log either.
        QVERIFY2(fixture->log.linesWith(code).isEmpty(), qPrintable(fixture->log.linesWith(code).join('\n')));
    }

    // Google links to an e-mail account with the same address and unlinks
    // again; the last method left cannot be unlinked; a link that fails says
    // why in a banner.
    void googleLinksAndUnlinks() {
        const QString email = newEmail();
        QVERIFY(!fixture->signUpByEmail(email, true).isEmpty());
        // The address is verified first: an unverified one would go to its Google owner.
        QTRY_COMPARE(mailsTo(email).size(), 1);
        // The code is taken from the sign-up mail and applied through the bridge, not the page.
        // The reload after it brings the verified state into the running session before the page
        // opens.
        awaitTask(fixture->bridge().applyActionCode(
            QUrlQuery(mailsTo(email).first().link).queryItemValue("oobCode")));
        awaitTask(fixture->bridge().reload());
        ProfilePage* page = openProfile();
        QVERIFY(page);
        LinkedAccounts* linked = page->linkedAccounts();
        QVERIFY(linked->isVisible());
        QVERIFY(linked->emailRow().unlink->isVisible());
        // The password is the account's one sign-in method at this point, so its unlink button is
        // shown but disabled.
        QVERIFY(!linked->emailRow().unlink->isEnabled());
        QVERIFY(linked->emailRow().changePassword->isVisible());
        QCOMPARE(linked->emailRow().subtitle->fullText(), email);
        QVERIFY(linked->googleRow().link->isVisible());
        QCOMPARE(linked->googleRow().link->text(), "Link");

        // The refusal comes first, while nothing is linked yet: after the banner the row must
        // still offer Link. The test waits until the section is no longer busy before it clicks
        // again.
        fixture->google.setDenying(true);
        linked->googleRow().link->click();
        QTRY_VERIFY(fixture->toastWith("No google user found"));
        QTRY_VERIFY(!linked->busy());
        QVERIFY(linked->googleRow().link->isVisible());
        fixture->google.setDenying(false);

        // Google now answers with the same address as the account, so this sign-in is added to the
        // account as a second provider.
        fixture->google.setProfile(fixture->googleProfile(email));
        linked->googleRow().link->click();
        QTRY_VERIFY(linked->googleRow().unlink->isVisible());
        QTRY_VERIFY(!linked->busy());
        // The list is compared in order, with the password from the sign-up first and Google after
        // it. With two methods present, either may be unlinked, so both buttons are enabled below.
        QCOMPARE(AccountPagesFixture::shownAccount()->providers, QStringList({"password", "google.com"}));
        QVERIFY(linked->googleRow().unlink->isEnabled());
        QVERIFY(linked->emailRow().unlink->isEnabled());
        QCOMPARE(linked->googleRow().subtitle->fullText(), email);

        linked->googleRow().unlink->click();
        QTRY_VERIFY(linked->googleRow().link->isVisible());
        QCOMPARE(AccountPagesFixture::shownAccount()->providers, QStringList{"password"});
        // Unlinking takes a method away but does not end the session.
        QVERIFY(AuthService::uid());
    }

    // Deletion of a password account: an empty password sends nothing, a
    // wrong one keeps the dialog open with the refusal in a banner, the right
    // one flags the profile and closes the dialog with a warning toast.
    void deletionAsksForThePassword() {
        const QString uid = fixture->signUpByEmail(newEmail(), true);
        ProfilePage* page = openProfile();
        QVERIFY(page);
        DeleteAccountDialog* dialog = openDeletion(page);
        QVERIFY(dialog);
        QVERIFY(dialog->passwordField());

        dialog->deleteButton()->click();
        QCOMPARE(dialog->passwordField()->errorText(), "This field cannot be empty.");
        // The refused empty field must not have started a request, and a request would show as
        // busy.
        QVERIFY(!dialog->busy());

        QTest::keyClicks(dialog->passwordInput(), "wrong-Passw0rd");
        dialog->deleteButton()->click();
        // These four checks run before the event loop can deliver the answer, so they see the
        // dialog while it waits. Both buttons are off, which prevents a second request or a cancel
        // halfway, and the delete button has dropped its label.
        QVERIFY(dialog->busy());
        QVERIFY(!dialog->deleteButton()->isEnabled());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QVERIFY(dialog->deleteButton()->text().isEmpty());
        QTRY_VERIFY(!dialog->busy());
        const QStringList toasts = fixture->toastTexts();
        QCOMPARE(toasts.size(), 1);
        // Compares just the start of the toast, a bracket with the source and the error code, as
        // in "[source/wrong-password] ". The wording after it is left open.
        QVERIFY2(
            toasts.first().startsWith(QStringLiteral("[%1/wrong-password] ").arg(FailureText::kSignInSource)),
            qPrintable(toasts.first()));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->deleteButton()->isEnabled());
        QCOMPARE(AccountPagesFixture::shownUser()->requestDelete, false);

        dialog->passwordInput()->clear();
        QTest::keyClicks(dialog->passwordInput(), AccountPagesFixture::kPassword);
        // A successful request destroys the dialog, so the test watches it through a QPointer and
        // waits for null.
        QPointer<DeleteAccountDialog> watched(dialog);
        dialog->deleteButton()->click();
        QTRY_VERIFY(!watched);
        QTRY_VERIFY(fixture->toastWith("You account deletion request have been submitted"));
        QTRY_COMPARE(AccountPagesFixture::shownUser()->requestDelete, true);
        // Deletion is a request and not an immediate removal: the profile is flagged and made
        // inactive, while the account still exists and, as the next line shows, stays signed in.
        QCOMPARE(AccountPagesFixture::shownUser()->active, false);
        QCOMPARE(AuthService::uid(), std::optional<QString>(uid));
    }

    // A Google-only account confirms with a fresh Google sign-in: no password is asked.
    void aGoogleOnlyAccountConfirmsWithGoogle() {
        const QString email = newEmail();
        QVERIFY(!fixture->signUpWithGoogle(email, true).isEmpty());
        ProfilePage* page = openProfile();
        QVERIFY(page);
        QVERIFY(page->linkedAccounts()->googleRow().unlink->isVisible());
        QVERIFY(page->linkedAccounts()->emailRow().link->isVisible());
        DeleteAccountDialog* dialog = openDeletion(page);
        QVERIFY(dialog);
        // The dialog builds its password field according to the account's sign-in methods. Here
        // the getter returns null, where a password account gets a field.
        QVERIFY(!dialog->passwordField());
        QPointer<DeleteAccountDialog> watched(dialog);
        dialog->deleteButton()->click();
        QTRY_VERIFY(!watched);
        QTRY_COMPARE(AccountPagesFixture::shownUser()->requestDelete, true);
    }

    // Cancel, or a click beside the dialog, closes it without a request.
    void leavingTheDialogSendsNothing() {
        QVERIFY(!fixture->signUpByEmail(newEmail(), true).isEmpty());
        ProfilePage* page = openProfile();
        QVERIFY(page);
        QPointer<DeleteAccountDialog> dialog = openDeletion(page);
        QVERIFY(dialog);
        dialog->cancelButton()->click();
        QTRY_VERIFY(!dialog);
        // The first dialog has to be gone by now, which the wait above ensures. Otherwise
        // openDeletion() could find the old one.
        dialog = openDeletion(page);
        QVERIFY(dialog);
        // A point 5 pixels in from the barrier's top left corner, far enough from the dialog to
        // count as a click beside it.
        QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!dialog);
        QVERIFY(fixture->toastTexts().isEmpty());
        QCOMPARE(AccountPagesFixture::shownUser()->requestDelete, false);
    }

    // A picked and cropped picture is uploaded to the user's own path and
    // becomes the profile's picture; a cancelled choice or crop changes nothing.
    void aPictureIsUploadedToTheProfile_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("cropped");
        QTest::newRow("uploaded") << true << true;
        QTest::newRow("choice cancelled") << false << false;
        QTest::newRow("crop cancelled") << true << false;
    }
    void aPictureIsUploadedToTheProfile() {
        QFETCH(bool, picked);
        QFETCH(bool, cropped);
        const QString uid = fixture->signUpByEmail(newEmail(), true);
        QTemporaryDir folder;
        const QString file = pictureIn(folder);
        QVERIFY(!file.isEmpty());
        PictureChooser chooser;
        // Without an answer the chooser acts like a file dialog that was cancelled. It is still
        // asked once, so the count below is 1 in all three rows.
        if (picked) chooser.answer = file;
        Device& device = fixture->backend->device();
        // The entries are told apart by position, and a null leaves that plugin out. The device's
        // own database, sign-in and files are kept, and the chooser joins them at the end, so no
        // real file dialog opens.
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser});
        ProfilePage* page = openProfile();
        QVERIFY(page);
        // Arranged before the click, because the crop dialog comes up later, inside the page's own
        // flow. In the row without a picked file no crop dialog is expected, so nothing is
        // arranged.
        if (picked) answerCropOnceShown(cropped);
        page->addPhotoButton()->click();
        QTRY_COMPARE(chooser.asked, 1);
        QTRY_VERIFY(!page->avatarBusy());
        QVERIFY(!page->upload());
        const std::optional<QString> avatar = AccountPagesFixture::shownUser()->avatar;
        if (picked && cropped) {
            // The end of the upload and the new picture in the shown user can come at different
            // moments, so the value gets a wait of its own.
            QTRY_VERIFY(AccountPagesFixture::shownUser()->avatar.has_value());
            QVERIFY2(AccountPagesFixture::shownUser()->avatar->contains("avatar.png"),
                     qPrintable(*AccountPagesFixture::shownUser()->avatar));
            QVERIFY(AccountPagesFixture::shownUser()->avatar->contains(uid));
        } else {
            QVERIFY(!avatar || avatar->isEmpty());
        }
        // Puts the device's own plugins back while the local chooser still exists, so the
        // installed set does not keep a pointer to a destroyed object.
        device.install();
    }

    // Another device's save while this one types: the fields left alone
    // show it, typed text stays, and Save asks about a field changed on both
    // sides. What is stored is what the form showed.
    void aLiveChangeKeepsWhatWasTyped_data() {
        QTest::addColumn<QVariantMap>("remote");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("savedFirstName");
        QTest::addColumn<QString>("savedPhone");
        // An empty answer means that no conflict dialog is expected. The user typed a first name
        // and the other device changed the phone number, so both changes can be kept.
        QTest::newRow("an untouched field shows the change")
            << QVariantMap{{"phoneNumber", "+213555999888"}} << ""
            << "Amelia"
            << "+213555999888";
        // The stored first name is "Amel", the user typed "Amelia" and the other device wrote
        // "Amina". All three differ, so Save has to ask, and the answer decides which name is
        // stored.
        QTest::newRow("changed on both sides, keep mine") << QVariantMap{{"firstName", "Amina"}} << "keepMine"
                                                          << "Amelia"
                                                          << "+213555000222";
        QTest::newRow("changed on both sides, take theirs")
            << QVariantMap{{"firstName", "Amina"}} << "takeTheirs"
            << "Amina"
            << "+213555000222";
    }
    void aLiveChangeKeepsWhatWasTyped() {
        QFETCH(QVariantMap, remote);
        QFETCH(QString, answer);
        QFETCH(QString, savedFirstName);
        QFETCH(QString, savedPhone);
        const QString uid = fixture->signUpByEmail(newEmail(), true);
        ProfilePage* page = openProfile();
        QVERIFY(page);
        // The texts are tracked from here because they are compared again after the save, when the
        // page and its inputs may be gone.
        const auto firstName = lastShown(page->firstNameInput());
        const auto lastName = lastShown(page->lastNameInput());
        const auto phone = lastShown(phoneDigits(page));
        retype(page->firstNameInput(), "Amelia");
        // A second typed field, in no conflict, is saved whatever the answer.
        retype(page->lastNameInput(), "Kaci-Ali");

        writeElsewhere(uid, remote);
        // The default stands in for a field the row does not change: with a remote phone number
        // the stored first name is still "Amel". Both waits make sure that the live change has
        // reached the form before Save is clicked, or there would be no conflict to find.
        QTRY_COMPARE(page->profileValue()->stored().firstName, remote.value("firstName", "Amel").toString());
        QTRY_COMPARE("+213" + *phone, remote.value("phoneNumber", "+213555000222").toString());
        QCOMPARE(*firstName, QString("Amelia"));
        QCOMPARE(*lastName, QString("Kaci-Ali"));

        page->saveButton()->click();
        if (!answer.isEmpty()) {
            EditConflictDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = fixture->window->findChild<EditConflictDialog*>()));
            // The last name was typed too but not changed elsewhere, so it must not be listed as a
            // conflict.
            QCOMPARE(dialog->fieldList()->text(), QString("First Name"));
            (answer == "keepMine" ? dialog->keepMineButton() : dialog->takeTheirsButton())->click();
        }
        // The last name is written in every row, whatever the answer, so its arrival marks the
        // save as done. The other fields are then read from one copy of the document.
        QTRY_COMPARE(storedProfile(uid).value("lastName").toString(), QString("Kaci-Ali"));
        const QVariantMap stored = storedProfile(uid);
        QCOMPARE(stored.value("firstName").toString(), savedFirstName);
        QCOMPARE(stored.value("phoneNumber").toString(), savedPhone);
        // What was stored is what the form showed.
        QCOMPARE(*firstName, savedFirstName);
        QCOMPARE(*lastName, QString("Kaci-Ali"));
        QCOMPARE("+213" + *phone, savedPhone);
        QVERIFY(fixture->toastTexts().isEmpty());
    }

    // A new number being typed is not lost to another device's save.
    void anUnsavedPhoneNumberSurvivesALiveChange() {
        const QString uid = fixture->signUpByEmail(newEmail(), true);
        ProfilePage* page = openProfile();
        QVERIFY(page);
        retype(phoneDigits(page), "661223344");
        // Checks that the digits make a complete number before the other device writes, so a later
        // difference can come only from the live change.
        QCOMPARE(page->phoneField()->field()->value().toString(), QString("+213661223344"));

        writeElsewhere(uid, {{"lastName", "Kaci-Ali"}});
        // Once the other device's last name shows, the live change has been applied to the form.
        // Only then does it mean something that the phone number is still the typed one.
        QTRY_COMPARE(page->lastNameInput()->text(), QString("Kaci-Ali"));
        QCOMPARE(phoneDigits(page)->text(), QString("661223344"));
        QCOMPARE(page->profileValue()->value().phoneNumber, std::optional<QString>("+213661223344"));

        page->saveButton()->click();
        QTRY_COMPARE(storedProfile(uid).value("phoneNumber").toString(), QString("+213661223344"));
        // The save carries the typed phone number and must not put the old last name back over the
        // other device's.
        QCOMPARE(storedProfile(uid).value("lastName").toString(), QString("Kaci-Ali"));
    }

    // A save or a picture change that fails is said in a banner in the
    // interface language, and the page stays with what the user typed.
    void failuresAreSaid_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("banner");
        QTest::newRow("save refused") << "fr"
                                      << "refused"
                                      << "Vous n'avez pas l'autorisation de faire cela";
        QTest::newRow("save without the database") << "ar"
                                                   << "no database"
                                                   << "تعذّر الوصول إلى الخادم، حاول مرة أخرى";
        QTest::newRow("picture upload without the storage") << "fr"
                                                            << "no storage"
                                                            << "Le serveur est injoignable, réessayez";
    }
    void failuresAreSaid() {
        QFETCH(QString, language);
        QFETCH(QString, failing);
        QFETCH(QString, banner);
        const QString uid = fixture->signUpByEmail(newEmail(), true);
        QTemporaryDir folder;
        PictureChooser chooser;
        chooser.answer = pictureIn(folder);
        QVERIFY(!chooser.answer->isEmpty());
        LanguageSwitch languages;
        languages.use(language);
        ProfilePage* page = openProfile();
        QVERIFY(page);

        Device& device = fixture->backend->device();
        // Wraps the device's database for this one test. It is a local object, so the device's
        // plugins must be installed again before the function ends.
        RefusingDatabase refusing(device.database());
        engine::CloudDatabasePlugin* database = &device.database();
        if (failing == "refused") database = &refusing;
        if (failing == "no database") database = nullptr;
        engine::FileStoragePlugin* files = failing == "no storage" ? nullptr : &device.files();
        // The page was opened with working plugins, and the swap comes after that. Loading
        // therefore succeeds and the failure falls on the save or the upload alone. A null entry
        // plays a missing service.
        PlatformPlugins::install(
            {nullptr, nullptr, database, nullptr, &device.signIn(), nullptr, files, &chooser});
        if (failing == "no storage") {
            answerCropOnceShown(true);
            page->addPhotoButton()->click();
        } else {
            retype(page->lastNameInput(), "Kaci-Ali");
            QTRY_VERIFY(page->saveButton()->isEnabled());
            page->saveButton()->click();
        }
        // The whole banner must match the translated text, not just part of it.
        QTRY_VERIFY2(fixture->toastTexts().contains(banner), qPrintable(fixture->toastTexts().join(" | ")));
        device.install();
        languages.use("en");

        QTRY_VERIFY(!page->saving() && !page->avatarBusy());
        // "Kaci" is the last name from the sign-up. It must still be stored in all three rows,
        // since two saves failed and the third row typed no name.
        QCOMPARE(storedProfile(uid).value("lastName").toString(), QString("Kaci"));
        QVERIFY(!storedProfile(uid).contains("avatar") ||
                storedProfile(uid).value("avatar").toString().isEmpty());
        // The text typed before a failed save is still in the form, so the user can try again. The
        // upload row typed nothing and is skipped.
        if (failing != "no storage") QCOMPARE(page->lastNameInput()->text(), QString("Kaci-Ali"));
    }

    // Enter in the e-mail field moves on to the address, and opens the
    // picker a second later while there is no address yet.
    void enterAfterTheEmailOpensThePickerWithoutAnAddress() {
        // Signed up with an incomplete profile, which has no address. That is the condition for
        // the picker to open by itself.
        QVERIFY(!fixture->signUpByEmail(newEmail(), false).isEmpty());
        ProfilePage* page = openProfile();
        QVERIFY(page);
        // Keyboard focus is given to widgets in the active window, so without this wait the
        // hasFocus() check could fail for reasons outside the page.
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        page->emailInput()->setFocus();
        QTest::keyClick(page->emailInput(), Qt::Key_Return);
        QTRY_VERIFY(page->addressInput()->hasFocus());
        // Looked up at the moment the focus arrives: the picker must not be there yet, since it
        // follows after a delay. The next line then allows 5 seconds for it to open.
        QVERIFY(!fixture->window->findChild<AddressPicker*>());
        QTRY_VERIFY_WITH_TIMEOUT(fixture->window->findChild<AddressPicker*>(), 5000);
    }
};

// Supplies main() with the application object that widgets need and runs the private slots as
// tests. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(ProfilePageTest)
#include "tst_profile_page.moc"
