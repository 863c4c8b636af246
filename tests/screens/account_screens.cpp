/*
 * Supplies the screen catalog with the profile page in its several states and the change-password
 * page. A make function prepares the account and the web service settings and builds the widget;
 * its paired ready function is a predicate on that widget which tells when the picture can be
 * taken. The complete and delete states first save an address through AuthService and wait until
 * the user stream shows it, so the page is built on a finished profile. The ready checks build on
 * each other: scrolledToEnd asks completeReady, which asks profileReady.
 */
#include "tests/screens/account_screens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "pages/auth/change_password_page.h"
#include "pages/auth/delete_account_dialog.h"
#include "pages/auth/linked_accounts.h"
#include "pages/auth/profile_page.h"
#include "services/auth_service.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/layout_audit.h"

namespace {

// Nothing answers there: the phone field keeps its default country and no
// render reaches a web service.
void accountScreensOffline() {
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/mapTiles"), nowhere + QStringLiteral("/{z}/{x}/{y}.png")},
        {QStringLiteral("services/nominatim"), nowhere},
        {QStringLiteral("services/reverseGeocoder"), nowhere},
        {QStringLiteral("services/ipGeolocation"), nowhere}});
}

// The stream's latest value is an optional around an optional user. A stream without a value yet
// and one that says nobody is signed in both come out as nullopt, so callers test just once.
std::optional<User> shownUser() {
    return AuthService::userStream().value().value_or(std::nullopt);
}

// The owner's profile completed with an address, as a first save leaves it.
void completeOwnerProfile() {
    std::optional<User> user = shownUser();
    // With nobody signed in there is nothing to save, and a profile that is already complete is
    // left alone, so several states can call this in turn.
    if (!user || user->isSignedUp()) return;
    const Address address{.geopoint = {36.75, 3.06},
                          .place_id = 11,
                          .display_name = QStringLiteral("Rue Didouche Mourad, Alger")};
    testing::awaitTask(AuthService::updateUser(user->copyWith({.address = address})));
    QElapsedTimer waited;
    waited.start();
    // The finished save is not taken as proof that the stream has caught up, so events are
    // processed until it shows the completed user. After 5 seconds the wait ends without an error
    // and the caller goes on to build its page.
    while (!(shownUser() && shownUser()->isSignedUp()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The page with the app's toasts over it, as the window holds them: the
// page greets an incomplete profile with one.
QWidget* profilePage(ScreenFixture&) {
    // Comes before the page is constructed, so the phone field finds the offline addresses from
    // its start.
    accountScreensOffline();
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ProfilePage(QStringLiteral("profile"), frame));
    // The toasts lie over the page, as in the window.
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return frame;
}

// Accepts a page inside a frame as well as a bare page: findChild searches descendants and never
// returns the screen itself, hence the cast. The page must have been built at least once before
// its phone field is asked whether it is still waiting.
bool profileReady(QWidget* screen) {
    auto* page = screen->findChild<ProfilePage*>();
    if (!page) page = qobject_cast<ProfilePage*>(screen);
    return page && page->buildCount() > 0 && !page->phoneField()->pending();
}

// The address has to be saved before the page exists, so that the page opens on a complete profile
// rather than changing mode during the render.
QWidget* completePage(ScreenFixture& fixture) {
    completeOwnerProfile();
    return profilePage(fixture);
}

bool completeReady(QWidget* screen) {
    auto* page = screen->findChild<ProfilePage*>();
    return profileReady(screen) && page->completeMode() && page->linkedAccounts()->isVisible();
}

// Scrolled to its end: the linked accounts and the danger zone.
QWidget* completeEnd(ScreenFixture& fixture) {
    QWidget* frame = completePage(fixture);
    auto* page = frame->findChild<ProfilePage*>();
    // The scroll area is looked up once the page reports that it is built. Its range is not
    // settled until the layout has run, so the jump to the maximum waits for the next pass of the
    // event loop. Using the scroll area as the timer's context drops the jump if the area is
    // destroyed first.
    QObject::connect(page, &PageState::built, page, [page] {
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("profileScroll"));
        QTimer::singleShot(0, scroll, [scroll] {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        });
    });
    return frame;
}

bool scrolledToEnd(QWidget* screen) {
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("profileScroll"));
    // Before layout the range is 0 to 0, and value 0 would equal maximum 0 and pass as the end.
    // Requiring a maximum above 0 rules that out.
    return completeReady(screen) && scroll && scroll->verticalScrollBar()->maximum() > 0 &&
           scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->maximum();
}

// The deletion dialog over the page, inside one frame, so the picture shows both.
QWidget* deletion(ScreenFixture& fixture) {
    completeOwnerProfile();
    accountScreensOffline();
    auto* frame = new QWidget;
    auto* page = new ProfilePage(QStringLiteral("profile"), frame);
    // Under the dialog's barrier the page is only a backdrop.
    page->setProperty(LayoutAudit::kExemptProperty, true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    DeleteAccountDialog::open(page);
    Q_UNUSED(fixture);
    return frame;
}

// The dialog is searched for below the frame, so it has to open as a descendant of it. The page
// behind must be ready too, since it shows in the same picture.
bool deletionReady(QWidget* screen) {
    auto* dialog = screen->findChild<DeleteAccountDialog*>();
    return dialog && dialog->isVisible() && profileReady(screen);
}

}  // namespace

ScreenEntry profileScreen() {
    ScreenEntry entry;
    entry.name = QStringLiteral("profile");
    entry.make = profilePage;
    entry.ready = profileReady;
    // The complete, complete-end and delete states write an address to the owner's account, and
    // none of their functions takes it back. Keep that in mind when adding a state that needs an
    // incomplete profile.
    entry.states = {ScreenState{QStringLiteral("complete"), completePage, completeReady},
                    ScreenState{QStringLiteral("complete-end"), completeEnd, scrolledToEnd},
                    ScreenState{QStringLiteral("delete"), deletion, deletionReady},
                    ScreenState{QStringLiteral("hostile"),
                                [](ScreenFixture& fixture) {
                                    // The inner lambda holds the fixture by reference, so it must
                                    // not be kept longer than the fixture lives.
                                    return HostileNames::asOwner(fixture,
                                                                 [&fixture] { return profilePage(fixture); });
                                },
                                profileReady}};
    return entry;
}

// Names just the screen and its make function; the remaining fields of the entry keep their
// defaults.
ScreenEntry changePasswordScreen() {
    return {QStringLiteral("change-password"), [](ScreenFixture&) -> QWidget* {
                return new ChangePasswordPage(QStringLiteral("changePassword"));
            }};
}
