/*
 * Builds the store page as its owner, an employee, a new store and under dialogs, and tells when
 * each is ready. The owner, employee and new-store makers first fill the shared store once, then
 * put the page in a frame with a toast host; the hostile ones go through HostileNames instead.
 * Backend changes reach the services through the event loop, so makers block in waitFor() until
 * the change is seen. The readiness functions build on ready(), and one of them also scrolls the
 * page as it is polled.
 */
#include "tests/screens/store_screens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "interceptors/web_service_settings.h"
#include "pages/auth/danger_zone.h"
#include "pages/store/delete_store_dialog.h"
#include "pages/store/store_page.h"
#include "pages/store/store_save_button.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/toast_host.h"
#include "tests/backend/writes.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_scroll.h"
#include "tests/support/layout_audit.h"
#include "tests/support/temporary_backend.h"

namespace {

// Used both to create the account in fillStore() and to sign in with it in employeeView(), so the
// two must stay the same.
const QString kEmployeeEmail = QStringLiteral("nadia.hamidi@feu-stop.dz");

// Runs the event loop while it waits, since what it waits for arrives through events; sleeping
// instead would never see it. The condition is tested before the clock, so one that already holds
// returns at once. After ten seconds it throws with the given text, which names what did not
// happen.
void waitFor(const std::function<bool()>& done, const char* what) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000) throw std::runtime_error(what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

std::optional<Store> shownStore() {
    // There are two layers of optional: the stream may have no value yet, or its value may be that
    // there is no store. Both become an empty result.
    return StoreService::store().value().value_or(std::nullopt);
}

// The store as a company that has been at it for a while fills it in.
void fillStore(ScreenFixture& fixture) {
    // Once per process, so the store keeps these details for the screens that follow and later
    // calls return immediately.
    static bool filled = false;
    if (filled) return;
    filled = true;
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    // Map tiles and geocoding go to a loopback address, so the screens do not depend on public
    // services or their answers.
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/mapTiles"), nowhere + QStringLiteral("/{z}/{x}/{y}.png")},
        {QStringLiteral("services/nominatim"), nowhere},
        {QStringLiteral("services/reverseGeocoder"), nowhere},
        {QStringLiteral("services/ipGeolocation"), nowhere}});
    const QString storeId = QString::fromLatin1(ScreenFixture::kStoreId);
    const Address address{.geopoint = {36.7538, 3.0588},
                          .place_id = 42,
                          .display_name = QStringLiteral("14 Boulevard Mohamed V, Alger Centre")};
    engine::db::Batch batch;
    batch.append(
        testing::update(QStringLiteral("stores/") + storeId,
                        {{QStringLiteral("subName"), QStringLiteral("Extincteurs et sécurité incendie")},
                         {QStringLiteral("whatsapp"), QStringList{QStringLiteral("+213550123456")}},
                         {QStringLiteral("phone"),
                          QStringList{QStringLiteral("+213550123456"), QStringLiteral("+21323456789")}},
                         {QStringLiteral("address"), address.json().toMap()},
                         {QStringLiteral("rc"), QStringLiteral("16/00-1234567B22")},
                         {QStringLiteral("nif"), QStringLiteral("001216098765432")},
                         {QStringLiteral("activity"), QStringLiteral("Vente et recharge d'extincteurs")}}));
    // Nadia works there as an employee, from her own account.
    testing::Device& elsewhere = fixture.backend().addDevice();
    const QString uid = elsewhere.signUp(kEmployeeEmail);
    const User nadia{.uid = uid,
                     .email = kEmployeeEmail,
                     .firstName = QStringLiteral("Nadia"),
                     .lastName = QStringLiteral("Hamidi"),
                     .phoneNumber = QStringLiteral("+213661778899"),
                     .address = address,
                     .stores = {{storeId, Role::employee}}};
    // Membership is written on both sides in the same batch: the store's id in the user's document
    // and the user's id among the store's employees. Either one alone would leave the two
    // disagreeing.
    batch.append(testing::merge(QStringLiteral("users/") + uid, nadia.json().toMap()));
    batch.append(testing::update(QStringLiteral("stores/") + storeId,
                                 {{QStringLiteral("employees.") + uid, QStringLiteral("employee")}}));
    elsewhere.signOut();
    fixture.backend().commitPastTheRules(batch);
    // The address is part of the batch just committed, so seeing its display name shows that the
    // update has come through to the store service.
    waitFor([] { return shownStore() && shownStore()->address.display_name.has_value(); },
            "store screen: the store was not filled in");
}

// The page in a frame with the app's toasts over it, as the window holds them.
QWidget* framed(StorePage* page) {
    // The toast host is made after the page has been added and is therefore stacked above it. Zero
    // margins let the page fill the frame as it would fill the window.
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    page->setParent(frame);
    column->addWidget(page);
    // On narrow windows Save floats over the form, as meant.
    page->saveButton()->setProperty(LayoutAudit::kExemptProperty, true);
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return frame;
}

// The location's query selects the variant: "?new=true" for a store to complete, none for the
// existing one. The page key is the same for both.
StorePage* storePage(const QString& location) {
    RouterState state;
    state.uri = QUrl(location);
    state.name = QStringLiteral("store");
    state.pageKey = QStringLiteral("store");
    return new StorePage(state, state.pageKey);
}

QWidget* ownerView(ScreenFixture& fixture) {
    fillStore(fixture);
    return framed(storePage(QStringLiteral("/store")));
}

// Scrolled to its end: the danger zone and the information card.
QWidget* ownerEnd(ScreenFixture& fixture) {
    QWidget* frame = ownerView(fixture);
    auto* page = frame->findChild<StorePage*>();
    // Repeated after each build, because a build can change the form's height. The zero timer puts
    // the scroll off until the event loop runs again, when the layout may have given the bar its
    // new maximum.
    QObject::connect(page, &PageState::built, page, [page] {
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("storeScroll"));
        QTimer::singleShot(0, scroll, [scroll] {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        });
    });
    return frame;
}

QWidget* employeeView(ScreenFixture& fixture) {
    // Has to come first: it creates the employee's account and waits for the store in the session
    // that is still signed in.
    fillStore(fixture);
    // Stands for the length of the changed session. It is made before the frame exists and becomes
    // its child at the end, so it is destroyed together with the frame.
    auto* holder = new QObject;
    fixture.signOutUntilGone(holder);
    fixture.backend().device().signIn(kEmployeeEmail);
    StoreService::changeLocalStoreID(QString::fromLatin1(ScreenFixture::kStoreId));
    // Signing in and choosing the store take effect separately. Building the page before both have
    // arrived could show it for the previous user or without the employee's role.
    waitFor(
        [] {
            const auto user = AuthService::userStream().value().value_or(std::nullopt);
            return user && user->email == kEmployeeEmail && shownStore() &&
                   shownStore()->permission(Role::employee);
        },
        "store screen: the employee did not get in");
    QWidget* frame = framed(storePage(QStringLiteral("/store")));
    holder->setParent(frame);
    return frame;
}

QWidget* newStore(ScreenFixture& fixture) {
    fillStore(fixture);
    return framed(storePage(QStringLiteral("/store?new=true")));
}

QWidget* deletion(ScreenFixture& fixture) {
    QWidget* frame = ownerView(fixture);
    auto* page = frame->findChild<StorePage*>();
    // Under the dialog's barrier the page is only a backdrop.
    page->setProperty(LayoutAudit::kExemptProperty, true);
    const std::optional<Store> store = shownStore();
    // An empty store stands in when none has arrived, so the dialog opens either way.
    DeleteStoreDialog* dialog = DeleteStoreDialog::open(page, store.value_or(Store{}));
    dialog->nameInput()->setText(QStringLiteral("Feu"));
    return frame;
}

QWidget* hostileOwnerView(ScreenFixture& fixture) {
    // The frame is made in a callback, leaving it to asOwner() when the page is created.
    // fillStore() is not called on this path.
    return HostileNames::asOwner(fixture, [] { return framed(storePage(QStringLiteral("/store"))); });
}

QWidget* hostileDeletion(ScreenFixture& fixture) {
    return HostileNames::asOwner(fixture, [] {
        QWidget* frame = framed(storePage(QStringLiteral("/store")));
        auto* page = frame->findChild<StorePage*>();
        page->setProperty(LayoutAudit::kExemptProperty, true);
        DeleteStoreDialog::open(page, shownStore().value_or(Store{}));
        return frame;
    });
}

// Save found fields changed elsewhere since the form loaded them.
QWidget* conflict(ScreenFixture& fixture) {
    QWidget* frame = ownerView(fixture);
    auto* page = frame->findChild<StorePage*>();
    page->setProperty(LayoutAudit::kExemptProperty, true);
    // The dialog is opened directly with two field names; no save and no real conflicting edit
    // take place.
    EditConflictDialog::open(page, {QStringLiteral("Name"), QStringLiteral("Phone Number")});
    return frame;
}

// A page that has built may still have no store or have phone fields pending, and either would
// change the form later. A page without phone fields passes that part.
bool ready(QWidget* screen) {
    auto* page = screen->findChild<StorePageState*>();
    if (!page || page->buildCount() == 0 || !page->storeValue()) return false;
    for (auto* field : page->findChildren<WaitingPhoneField*>())
        if (field->pending()) return false;
    return true;
}

bool scrolledToEnd(QWidget* screen) {
    // The scroll view is followed only once the form is ready, as a position reached earlier would
    // be lost when the form grows.
    return ready(screen) && followScrollEnd(screen->findChild<QScrollArea*>(QStringLiteral("storeScroll")));
}

// Scrolled until the danger zone shows whole.
bool dangerZoneInView(QWidget* screen) {
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("storeScroll"));
    auto* page = screen->findChild<StorePageState*>();
    // ready() has found the same page state, so page is not null by the time its danger zone is
    // asked for.
    if (!ready(screen) || !scroll || !page->dangerZone() || !page->dangerZone()->isVisible()) return false;
    const QWidget* zone = page->dangerZone();
    // The zone's rectangle in viewport coordinates. In a viewport 600 high, a zone 180 high at y =
    // 500 ends at 680 and is not whole; after scrolling by 80 it starts at 420 and just fits.
    const QRect shown(zone->mapTo(scroll->viewport(), QPoint(0, 0)), zone->size());
    if (scroll->viewport()->rect().contains(shown)) return true;
    // The form may still grow (phone fields settling): follow the zone until it stays.
    scroll->ensureWidgetVisible(page->dangerZone(), 0, 0);
    // Still not ready after scrolling: the next call measures again, so a zone pushed out by late
    // growth is noticed.
    return false;
}

// The dialog's visibility is not enough; the page behind it must be ready too, since it shows
// around the dialog.
bool deletionReady(QWidget* screen) {
    auto* dialog = screen->findChild<DeleteStoreDialog*>();
    return dialog && dialog->isVisible() && ready(screen);
}

bool conflictReady(QWidget* screen) {
    auto* dialog = screen->findChild<EditConflictDialog*>();
    return dialog && dialog->isVisible() && ready(screen);
}

}  // namespace

ScreenEntry storeScreen() {
    ScreenEntry entry{QStringLiteral("store"), ownerView, ready, std::chrono::seconds(15)};
    // The danger-zone state uses the unscrolled owner's view, because its readiness check does the
    // scrolling. The states with a dialog wait for the dialog as well as the page.
    entry.states = {{QStringLiteral("end"), ownerEnd, scrolledToEnd},
                    {QStringLiteral("danger-zone"), ownerView, dangerZoneInView},
                    {QStringLiteral("employee"), employeeView, ready},
                    {QStringLiteral("new"), newStore, ready},
                    {QStringLiteral("delete"), deletion, deletionReady},
                    {QStringLiteral("hostile"), hostileOwnerView, ready},
                    {QStringLiteral("hostile-delete"), hostileDeletion, deletionReady},
                    {QStringLiteral("conflict"), conflict, conflictReady}};
    return entry;
}
