#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "engine/plugins/deep_links_plugin.h"
#include "engine/plugins/file_storage_plugin.h"
#include "interceptors/web_service_settings.h"
#include "models/address.h"
#include "models/settable_metadata.h"
#include "pages/store/pick_store_page.h"
#include "pages/store/pick_store_tile.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "services/sample_photos.h"
#include "services/storage/file_storage.h"
#include "services/storage/storage_reference.h"
#include "shared/borders/animated_border.h"
#include "shared/one_line_label.h"
#include "shared/shimmer_overlay.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/icon_text_buttons.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"
#include "utils/platform_plugins.h"

using namespace testing;

Q_DECLARE_METATYPE(User)

namespace {

// The link the program is started with, as the deep-links platform gives it.
class StartLink : public engine::DeepLinksPlugin {
public:
    std::optional<QString> link;
    std::optional<QString> initialLink() const override { return link; }
    engine::Stream<QString> links() const override { return {}; }
};

// An invitation link as the app makes them: the listing link with the
// invitations and a token.
QString inviteLink(const QString& invitations, const QString& token = "forged-token") {
    QUrl link("https://play.google.com/store/apps/details");
    link.setQuery(QUrlQuery{{"id", "com.nuvra.tavok"}, {"invite", invitations}, {"inviteToken", token}});
    return link.toString(QUrl::FullyEncoded);
}

QStringList described(const QList<PickStorePageState::Entry>& entries) {
    QStringList lines;
    for (const auto& entry : entries)
        lines << entry.storeId + "=" + entry.role.name() + (entry.inviteToken.isEmpty() ? "" : " with token");
    return lines;
}

User userWith(User::Roles stores, User::Roles invites) {
    User user{.uid = "u1"};
    user.stores = std::move(stores);
    user.invites = std::move(invites);
    return user;
}

}  // namespace

// The pick-store page in the app's router on a whole temporary back end:
// the fixture's store "s1" (complete) and "s2" (not), and a fresh account
// for each case with the memberships and invitations it needs.
class PickStorePageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    StartLink startLink_;
    int accounts_ = 0;

    // A new account with a complete profile, signed in here, member of and
    // invited to the stores given (both sides written, as the membership
    // operations leave them).
    QString freshAccount(const User::Roles& stores, const User::Roles& invites) {
        const QString email = QStringLiteral("new%1@feu-stop.dz").arg(++accounts_);
        const QString uid = fixture_->backend->device().signUp(email);
        User user{.uid = uid};
        user.firstName = "Walid";
        user.lastName = "Nouri";
        user.email = email;
        user.phoneNumber = "+213555000333";
        user.address = Address{.geopoint = {36.7, 3.1}, .place_id = 5, .display_name = "Alger"};
        user.stores = stores;
        user.invites = invites;
        engine::db::Batch batch;
        batch.append(merge("users/" + uid, user.json().toMap()));
        batch.append(update("users/" + uid, {{"active", true}}));
        for (const auto& [id, role] : stores)
            batch.append(update("stores/" + id, {{"employees." + uid, role.name()}}));
        for (const auto& [id, role] : invites)
            if (id != "ghost") batch.append(update("stores/" + id, {{"invites." + uid, role.name()}}));
        fixture_->commitOutside(batch);
        const bool shown = QTest::qWaitFor(
            [&] {
                const auto current = AuthService::userStream().value().value_or(std::nullopt);
                return current && current->uid == uid && current->isSignedUp() &&
                       current->stores.size() == stores.size() && current->invites.size() == invites.size();
            },
            5000);
        return shown ? uid : QString();
    }

    // The page as the store guard shows it to a user without a chosen store.
    PickStorePageState* openPage(int width = 1400) {
        StoreService::changeLocalStoreID({});
        window_ = showAppRouter(window_, "/pickStore", width);
        new ToastHost(window_.get());
        PickStorePageState* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                page = window_->findChild<PickStorePageState*>();
                return page && page->isVisible() && page->linkRead() && page->buildCount() > 0;
            },
            10000);
        return shown ? page : nullptr;
    }

    static bool isShown(QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StaffPageFixture>();
        auto& device = fixture_->backend->device();
        PlatformPlugins::install(
            {&startLink_, nullptr, &device.database(), nullptr, &device.signIn(), nullptr, &device.files()});
        // No currency lookup leaves the machine: the lookup fails and the default is taken.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/ipGeolocation", "http://127.0.0.1:9"}});
    }
    void cleanup() {
        window_.reset();
        RoutingService::reset();
        startLink_.link.reset();
    }
    void cleanupTestCase() {
        fixture_->backend->device().install();
        fixture_.reset();
    }

    // The two lists: the profile's stores in order; its invitations with the
    // link's merged in (the link's role and token winning) and the user's
    // own stores left out. Only recorded stores and invitations count
    // against "no stores".
    void lists_data() {
        QTest::addColumn<User>("user");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("stores");
        QTest::addColumn<QStringList>("invites");
        QTest::addColumn<bool>("noStores");
        const Role owner = Role::owner, employee = Role::employee, admin = Role::admin;
        QTest::newRow("nothing at all")
            << userWith({}, {}) << QString() << QStringList() << QStringList() << true;
        QTest::newRow("only the link's invitation")
            << userWith({}, {}) << inviteLink(R"({"s9":"carrier"})") << QStringList()
            << QStringList{"s9=carrier with token"} << true;
        QTest::newRow("stores in order, recorded invitations")
            << userWith({{"b", owner}, {"a", employee}}, {{"c", admin}}) << QString()
            << QStringList{"a=employee", "b=owner"} << QStringList{"c=admin"} << false;
        QTest::newRow("the link's role wins, own stores dropped")
            << userWith({{"a", employee}}, {{"c", employee}}) << inviteLink(R"({"a":"admin","c":"manager"})")
            << QStringList{"a=employee"} << QStringList{"c=manager with token"} << false;
        QTest::newRow("an invitation alone counts")
            << userWith({}, {{"c", employee}}) << inviteLink("not json") << QStringList()
            << QStringList{"c=employee"} << false;
        QTest::newRow("a link with an unknown role carries none")
            << userWith({}, {{"c", employee}}) << inviteLink(R"({"d":"king"})") << QStringList()
            << QStringList{"c=employee"} << false;
    }
    void lists() {
        QFETCH(User, user);
        QFETCH(QString, link);
        QFETCH(QStringList, stores);
        QFETCH(QStringList, invites);
        QFETCH(bool, noStores);
        const std::optional<QUrl> started = link.isEmpty() ? std::nullopt : std::optional(QUrl(link));
        QCOMPARE(described(PickStorePageState::storesOf(user)), stores);
        QCOMPARE(described(PickStorePageState::invitesOf(user, started)), invites);
        QCOMPARE(PickStorePageState::noStores(user), noStores);
    }

    // Someone with neither stores nor recorded invitations, started by an
    // invitation link, is offered to create a store; the link's invitation is
    // not listed.
    void noStoresOffersCreation() {
        startLink_.link = inviteLink(R"({"s1":"employee"})");
        QVERIFY(!freshAccount({}, {}).isEmpty());
        PickStorePageState* page = openPage(900);
        QVERIFY(page);
        QCOMPARE(page->subtitle()->text(), "It seems that you do not have a store yet");
        QVERIFY(isShown(page->emptyView()));
        QCOMPARE(page->emptyText()->text(), "No stores available");
        QVERIFY(!isShown(page->listView()));
        QVERIFY(page->tiles().isEmpty());
        QVERIFY(isShown(page->createButton()));
        QCOMPARE(page->createButton()->text(), "Create a new store");
        // The join button beside it shows its icon alone.
        QVERIFY(page->joinButton()->text().isEmpty());
        QVERIFY(!page->joinButton()->icon().isNull());
        QCOMPARE(page->userName()->fullText(), "Walid Nouri");
        // Outside the desktop layout "Sign Out" opens the top row.
        QCOMPARE(page->signOutButton()->objectName(), "signOutButton");
        QVERIFY(isShown(page->signOutButton()));
    }

    // "Join a store" opens the scanner, on the desktop too: a user here has
    // no store for the desktop's new request.
    void joiningOpensTheScanner() {
        QVERIFY(!freshAccount({}, {}).isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        QTest::mouseClick(page->joinButton(), Qt::LeftButton);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::barcodeScanner));
    }

    // "Join a store" and every other icon-and-text button keep the icon
    // beside the label, first in reading order, in Arabic as in English.
    void iconsSitBesideTheirLabels_data() { addLanguageRows({"ar", "en"}); }
    void iconsSitBesideTheirLabels() {
        QFETCH(QString, language);
        useInterfaceLanguage(language);
        QVERIFY(!freshAccount({{"s1", Role::employee}}, {}).isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        const Qt::LayoutDirection direction = directionOf(language);
        QTRY_COMPARE(page->layoutDirection(), direction);
        QTRY_VERIFY(isShown(page->joinButton()));
        QVERIFY(!page->joinButton()->text().isEmpty());
        const QStringList faults = iconTextButtonFaults(page, direction);
        useInterfaceLanguage("en");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Stores, then the invitations under their title; each tile follows its
    // store's document, and one whose document does not exist stops
    // shimmering, says so and cannot be chosen.
    void storesAndInvitationsAreListed() {
        startLink_.link = inviteLink(R"({"s1":"admin","s2":"admin"})");
        const QString uid =
            freshAccount({{"s1", Role::employee}}, {{"s2", Role::manager}, {"ghost", Role::carrier}});
        QVERIFY(!uid.isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        QCOMPARE(page->subtitle()->text(), "Required step");
        QVERIFY(!isShown(page->emptyView()));
        QVERIFY(!isShown(page->createButton()));
        QCOMPARE(page->joinButton()->text(), "Join a store");
        QCOMPARE(page->signOutButton()->objectName(), "welcomeSignOutButton");
        QVERIFY(isShown(page->invitesTitle()));
        QCOMPARE(page->invitesTitle()->text(), "Invites");

        QStringList listed;
        for (PickStoreTile* tile : page->tiles())
            listed << (tile->invite() ? "invite " : "store ") + tile->storeId() + "=" + tile->role().name();
        QCOMPARE(listed, QStringList({"store s1=employee", "invite ghost=carrier", "invite s2=admin"}));

        PickStoreTile* s1 = page->tileOf("s1", false);
        PickStoreTile* s2 = page->tileOf("s2", true);
        PickStoreTile* ghost = page->tileOf("ghost", true);
        QTRY_VERIFY(s1->choosable() && s2->choosable() && !ghost->loading());
        QCOMPARE(s1->nameLabel()->fullText(), "Feu Stop");
        QCOMPARE(s1->roleLabel()->text(), "Employee");
        QVERIFY(!s1->acceptButton());
        QCOMPARE(s2->nameLabel()->fullText(), "Half Done");
        QVERIFY(s2->acceptButton()->isEnabled());
        QCOMPARE(s2->acceptButton()->toolTip(), "Accept Invite");
        QCOMPARE(ghost->nameLabel()->fullText(), "ghost");
        QVERIFY(!ghost->choosable());
        QVERIFY(!ghost->acceptButton()->isEnabled());
        QVERIFY(!isShown(ghost->shimmer()));
        QVERIFY(isShown(ghost->notice()));
        QCOMPARE(ghost->notice()->text(), "This store does not exist or is no longer available");
        QVERIFY(!isShown(s1->shimmer()));
        QVERIFY(!isShown(s1->notice()));
        // Other stores can be had: no store is to be created.
        QVERIFY(!isShown(page->createButton()));
        // A tap on the placeholder does nothing.
        QTest::mouseClick(ghost, Qt::LeftButton);
        QVERIFY(!page->busy());

        // A store renamed elsewhere is renamed in its tile.
        fixture_->commitOutside({update("stores/s2", {{"name", "Half Done Too"}})});
        QTRY_COMPARE(s2->nameLabel()->fullText(), "Half Done Too");
        fixture_->commitOutside({update("stores/s2", {{"name", "Half Done"}})});
    }

    // Accepting an invitation makes the user a member on both sides, chooses
    // the store and opens the start location.
    void acceptingAnInvitationJoinsTheStore() {
        const QString uid = freshAccount({}, {{"s1", Role::carrier}});
        QVERIFY(!uid.isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        PickStoreTile* tile = page->tileOf("s1", true);
        QVERIFY(tile);
        QTRY_VERIFY(tile->acceptButton()->isEnabled());
        QTest::mouseClick(tile->acceptButton(), Qt::LeftButton);
        // Busy at once: the card takes no second press.
        QVERIFY(page->busy());
        QVERIFY(!page->card()->isEnabled());
        QTRY_COMPARE(currentPath(), "/");
        const auto user = fixture_->storedDocument("users/" + uid);
        QCOMPARE(user->value("stores").toMap().value("s1"), QVariant("carrier"));
        QVERIFY(!user->value("invites").toMap().contains("s1"));
        const auto store = fixture_->storedDocument("stores/s1");
        QCOMPARE(store->value("employees").toMap().value(uid), QVariant("carrier"));
        QVERIFY(!store->value("invites").toMap().contains(uid));
        QCOMPARE(StoreService::storeIDValue(), "s1");
    }

    // A tap on a store chooses it and opens the start location.
    void choosingAStoreOpensIt() {
        QVERIFY(!freshAccount({{"s1", Role::admin}}, {}).isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        PickStoreTile* tile = page->tileOf("s1", false);
        QVERIFY(tile);
        QTRY_VERIFY(tile->choosable());
        QTest::mouseClick(tile, Qt::LeftButton);
        QTRY_COMPARE(currentPath(), "/");
        QCOMPARE(StoreService::storeIDValue(), "s1");
        QCOMPARE(StoreService::store().value().value_or(std::nullopt)->id, "s1");
    }

    // A refused acceptance (the link's token is not the back end's) shows
    // its error in a banner; the card takes input again and nothing changed.
    void aRefusedAcceptanceShowsItsError() {
        startLink_.link = inviteLink(R"({"s1":"admin"})");
        const QString uid = freshAccount({}, {{"s1", Role::employee}});
        QVERIFY(!uid.isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        PickStoreTile* tile = page->tileOf("s1", true);
        QVERIFY(tile);
        QCOMPARE(tile->role(), Role::admin);
        QTRY_VERIFY(tile->acceptButton()->isEnabled());
        QTest::mouseClick(tile->acceptButton(), Qt::LeftButton);
        QVERIFY(page->busy());
        QTRY_VERIFY(!toastTitles(window_.get()).isEmpty());
        QTRY_VERIFY(!page->busy());
        QVERIFY(page->card()->isEnabled());
        QVERIFY(tile->acceptButton()->isEnabled());
        QCOMPARE(currentPath(), "/pickStore");
        const auto store = fixture_->storedDocument("stores/s1");
        QCOMPARE(store->value("invites").toMap().value(uid), QVariant("employee"));
        QVERIFY(!store->value("employees").toMap().contains(uid));
    }

    // A new account creates its store: the user names it first, then the
    // store is written with the user as owner, then the sample products,
    // each with its own copy of its photo, and the store page opens for the
    // new store.
    void creatingAStoreEndsOnTheNewStorePage() {
        // The sample photos where the deployment keeps them, put there by their store's owner.
        const QString samplePath = *SamplePhotos::storedPath(Store::defaultProduct().front().photos.front());
        const QString sampleStore = samplePath.section('/', 1, 1);
        fixture_->backend->seedStore(sampleStore, {{fixture_->uids.value("owner"), "owner"}},
                                     StoreServiceFixture::storeFields(sampleStore, "Samples"));
        QVERIFY(fixture_->signInAs("owner", sampleStore));
        for (const Product& sample : Store::defaultProduct()) {
            SettableMetadata png;
            png.contentType = "image/png";
            const QString path = *SamplePhotos::storedPath(sample.photos.front());
            awaitTask(FileStorage::instance().ref(path).putData("png bytes", png).completion());
        }

        const QString uid = freshAccount({}, {});
        QVERIFY(!uid.isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        QVERIFY(page->busy());
        QVERIFY(!page->card()->isEnabled());
        QVERIFY(page->busyBorder()->isVisible());
        // The store guard may open the store page as soon as the user names
        // the store; the creation goes on to its end regardless.
        QString id;
        const auto samplesWritten = [&] {
            const QVariantMap stores = fixture_->storedDocument("users/" + uid)->value("stores").toMap();
            id = stores.isEmpty() ? QString() : stores.firstKey();
            if (id.isEmpty()) return false;
            for (const Product& sample : Store::defaultProduct())
                if (!fixture_->storedDocument("stores/" + id + "/products/" + sample.id)) return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(samplesWritten(), 20000);
        // The creation ends on the store page in new-store mode, handed the new store.
        const auto handedStore = [&] {
            const auto top = RoutingService::currentRoute();
            return top && top->state.extra.canConvert<Store>() && top->state.extra.value<Store>().id == id;
        };
        QTRY_VERIFY_WITH_TIMEOUT(handedStore(), 20000);
        QCOMPARE(currentPath(), "/store");
        QCOMPARE(RoutingService::router()->currentLocation().query(), "new=true");

        const QVariantMap stores = fixture_->storedDocument("users/" + uid)->value("stores").toMap();
        QCOMPARE(stores.size(), 1);
        QCOMPARE(stores.value(id), QVariant("owner"));
        QCOMPARE(StoreService::storeIDValue(), id);
        const Store store = Store::fromJson(*fixture_->storedDocument("stores/" + id));
        QCOMPARE(store.employees, Store::Roles({{uid, Role::owner}}));
        QCOMPARE(store.currency, "DZD");
        QCOMPARE(store.phone, QStringList{"+213555000333"});
        QVERIFY(!store.isFullStore());
        for (const Product& sample : Store::defaultProduct()) {
            const auto copy = fixture_->storedDocument("stores/" + id + "/products/" + sample.id);
            QVERIFY2(copy, qPrintable(sample.id));
            const QStringList photos = copy->value("photos").toStringList();
            QCOMPARE(photos.size(), 1);
            QVERIFY(
                FileStorage::instance().plugin().pathOfUrl(photos.front()).startsWith("stores/" + id + "/"));
        }
    }

    // Signed up from an invitation to a store this back end does not hold
    // (the profile keeps the link's invitation on its side): the tile stops
    // waiting and says so, and the way on is to create a store.
    void anInvitationToAMissingStoreOffersCreation() {
        startLink_.link = inviteLink(R"({"ghost":"employee"})");
        const QString uid = freshAccount({}, {{"ghost", Role::employee}});
        QVERIFY(!uid.isEmpty());
        PickStorePageState* page = openPage();
        QVERIFY(page);
        PickStoreTile* ghost = page->tileOf("ghost", true);
        QVERIFY(ghost);
        QTRY_VERIFY(ghost->unavailable());
        QVERIFY(!isShown(ghost->shimmer()));
        QVERIFY(isShown(ghost->notice()));
        QVERIFY(page->nothingToChoose());
        QTRY_VERIFY(isShown(page->createButton()));
        QCOMPARE(page->subtitle()->text(), "It seems that you do not have a store yet");

        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        const auto owned = [&] {
            const QVariantMap stores = fixture_->storedDocument("users/" + uid)->value("stores").toMap();
            return stores.size() == 1 && stores.first() == QVariant("owner");
        };
        QTRY_VERIFY_WITH_TIMEOUT(owned(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(currentPath(), QString("/store"), 20000);
    }
};

QTEST_MAIN(PickStorePageTest)
#include "tst_pick_store_page.moc"
