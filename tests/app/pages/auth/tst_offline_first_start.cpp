#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "account_pages_fixture.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "pages/auth/profile_page.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/store/phone_list_field.h"
#include "pages/store/pick_store_page.h"
#include "pages/store/store_page.h"
#include "routing/navigator.h"
#include "routing/route_page.h"
#include "shared/address_picker/address_picker.h"
#include "shared/address_picker/address_search_bar.h"
#include "shared/address_picker/address_status_card.h"
#include "shared/map/map_view.h"

using namespace testing;

// A new user's first start with no geocoder answering (every geocoding
// service's address is a closed port): the profile and a first store are
// completed with addresses typed in the picker, saved as typed.
class OfflineFirstStartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AccountPagesFixture> fixture;

    AddressPicker* shownPicker() const {
        for (AddressPicker* picker : fixture->window->findChildren<AddressPicker*>())
            if (picker->isVisible()) return picker;
        return nullptr;
    }

    // Opens the picker from the field, points at a place on the map, whose
    // lookup fails, types the address there and saves it; false where the
    // picker would not save it. The form may build its field anew with the address.
    bool pickTypedAddress(QLineEdit* field, const QString& typed) {
        QTest::mouseClick(field, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return shownPicker() != nullptr; }, 5000)) return false;
        AddressPicker* picker = shownPicker();
        // The dialog has come in, and the start's own lookups (the device's
        // and the network's position) have given up.
        const auto settled = [&] {
            PageRoute* top = RoutingService::router()->rootNavigator()->top();
            return top && !top->animating() && picker->lookup() != AddressPicker::Lookup::running;
        };
        if (!QTest::qWaitFor(settled, 10000)) return false;
        const LatLng before = picker->pinPoint();
        QTest::mouseClick(picker->map(), Qt::LeftButton, {}, picker->map()->rect().center() + QPoint(60, 40));
        const auto failedThere = [&] {
            return picker->pinPoint() != before && picker->lookup() == AddressPicker::Lookup::failed;
        };
        if (!QTest::qWaitFor(failedThere, 10000)) return false;
        QTest::keyClicks(picker->searchBar()->field(), typed);
        AddressStatusCard* card = picker->statusCard();
        if (!QTest::qWaitFor([&] { return card->addressName()->text() == typed; }, 5000)) return false;
        if (!card->saveButton()->isEnabled()) return false;
        if (card->note()->text() != "Address not looked up: it is saved as typed") return false;
        card->saveButton()->click();
        return QTest::qWaitFor([&] { return shownPicker() == nullptr; }, 5000);
    }

    static void checkTyped(const QVariantMap& stored, const QString& typed) {
        QCOMPARE(stored.value("display_name").toString(), typed);
        QCOMPARE(stored.value("firstLine").toString(), typed);
        // Not looked up: no geocoder's ids.
        QVERIFY(stored.value("place_id").isNull());
        QVERIFY(stored.value("osm_id").isNull());
    }

private slots:
    void init() { fixture = std::make_unique<AccountPagesFixture>(); }
    void cleanup() { fixture.reset(); }

    void profileAndStoreAreCompletedWithTypedAddresses() {
        const QString uid = fixture->signUpByEmail("offline@feu-stop.dz", false);
        QVERIFY(!uid.isEmpty());
        fixture->showRouter(QStringLiteral("/"), 1400);
        QTRY_COMPARE(AccountPagesFixture::path(), QStringLiteral("/settings/profile"));
        QTRY_VERIFY(fixture->shown<ProfilePage>());
        ProfilePage* profile = fixture->shown<ProfilePage>();

        const QString home = QStringLiteral("12 rue Larbi Ben M'hidi, Laghouat");
        QVERIFY(pickTypedAddress(profile->addressInput(), home));
        QTRY_COMPARE(profile->addressInput()->text(), home);
        QTRY_VERIFY(profile->saveButton()->isEnabled());
        profile->saveButton()->click();
        QTRY_VERIFY(AccountPagesFixture::shownUser()->address.has_value());
        const Address saved = *AccountPagesFixture::shownUser()->address;
        QCOMPARE(saved.display_name, std::optional(home));
        QVERIFY(!saved.lookedUp());

        // Complete, without a store: on to creating one.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->shown<PickStorePageState>(), 10000);
        PickStorePageState* pick = fixture->shown<PickStorePageState>();
        QTRY_VERIFY(pick->createButton()->isVisible());
        pick->createButton()->click();
        // The creation ends by opening the store page with the new store.
        const auto handedStore = [] {
            const auto top = RoutingService::currentRoute();
            return top && top->state.extra.canConvert<Store>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(handedStore(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->shown<StorePageState>(), 20000);
        StorePageState* store = fixture->shown<StorePageState>();
        QVERIFY(store->newStore());
        QTRY_VERIFY(store->formStore().has_value());

        const QString shop = QStringLiteral("Zone industrielle, Laghouat");
        QVERIFY(pickTypedAddress(store->addressInput(), shop));
        QTRY_COMPARE(store->addressInput()->text(), shop);
        QTest::keyClicks(store->nameInput(), "Feu Stop");
        // The owner's own number stands as the store's first.
        QCOMPARE(store->phone()->fields().size(), 1);
        QTRY_VERIFY(store->continueButton()->isEnabled());
        store->continueButton()->click();
        QTRY_COMPARE(AccountPagesFixture::path(), QStringLiteral("/"));

        const QString storeId = StoreService::storeIDValue().value_or(QString());
        QVERIFY(!storeId.isEmpty());
        backend::SqliteDocumentStore documents(fixture->backend->documentsFile());
        const auto storedStore = documents.get("stores/" + storeId);
        QVERIFY(storedStore);
        checkTyped(backend::ValueCodec::decodeDocument(storedStore->data).value("address").toMap(), shop);
        const auto storedUser = documents.get("users/" + uid);
        QVERIFY(storedUser);
        checkTyped(backend::ValueCodec::decodeDocument(storedUser->data).value("address").toMap(), home);
    }
};

QTEST_MAIN(OfflineFirstStartTest)
#include "tst_offline_first_start.moc"
