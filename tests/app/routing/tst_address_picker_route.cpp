/*
 * Opens the address picker through the router and checks what it hands back to the form.
 * openHome() shows the app at "/" and lays a field over it; clicking the field puts the picker's
 * page on top, and closing that page calls the callback that fills heard. The window's width
 * decides the page's form: a dialog at 1366 and wider, a container page at 900. The back end, web
 * server and location source serve the whole run, while each test gets its own window and router.
 */
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "app_router_window.h"
#include "interceptors/web_service_settings.h"
#include "routing/page_forms/open_container_page.h"
#include "routing/page_forms/raw_dialog_page.h"
#include "routing/routing_service.h"
#include "routing_fixture.h"
#include "services/geo/nominatim_client.h"
#include "shared/address_picker/address_picker.h"
#include "shared/address_picker/address_picker_dialog.h"
#include "shared/address_picker/address_search_bar.h"
#include "shared/address_picker/address_status_card.h"
#include "shared/address_picker/device_location_client.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/scripted_position_source.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// The place_id 11 differs from the 7 and 9 of the fixture's addresses, so finding it in heard
// shows that the form's own address came back.
Address knownAddress() {
    return Address{
        .geopoint = {36.75, 3.06}, .place_id = 11, .display_name = QStringLiteral("Rue Larbi Ben M'hidi")};
}

// What a form's change callback heard.
struct Heard {
    // Tells a callback that brought no address from one that never came, as address is empty in
    // both cases.
    int calls = 0;
    std::optional<Address> address;
};

}  // namespace

// Forms open the picker through the app's router, on a whole temporary back
// end with a signed-in owner; the geocoder is played on loopback and the
// computer's location service is off.
class AddressPickerRouteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<FakeWebServer> nominatim;
    std::unique_ptr<QWidget> window;
    QPointer<QPushButton> field;
    // The callback holds its own reference, so a late call writes to the record of its own test
    // and not to that of the next.
    std::shared_ptr<Heard> heard;

    // The app at home in a window of the size, with a form field that opens the picker.
    void openHome(QSize size, std::optional<Address> initial) {
        window = showAppRouter(window, QStringLiteral("/"), size.width());
        // showAppRouter() takes only the width and makes the window 900 high, so the height is set
        // here.
        window->resize(size);
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), QStringLiteral("/"));
        heard = std::make_shared<Heard>();
        const MyBuildContext context(window.get());
        QWidget* made = AddressPicker::build(
            [](const MyBuildContext&, std::function<void()> open) {
                auto* button = new QPushButton(QStringLiteral("Address"));
                QObject::connect(button, &QPushButton::clicked, button, [open] { open(); });
                return button;
            },
            context, std::move(initial),
            [heard = heard](std::optional<Address> address) {
                ++heard->calls;
                heard->address = std::move(address);
            });
        field = qobject_cast<QPushButton*>(made);
        // The field is outside the window's layout, which the navigator fills. setParent() leaves
        // it hidden, hence show(), and raise() puts it above the navigator.
        field->setParent(window.get());
        field->setGeometry(20, 20, 200, 40);
        field->show();
        field->raise();
    }

    // Until a click has taken effect this is still the home page's route, so the tests wait for
    // the picker or its route type before they use it.
    static PageRoute* top() { return RoutingService::router()->rootNavigator()->top(); }
    AddressPicker* shownPicker() const {
        for (auto* picker : window->findChildren<AddressPicker*>())
            if (picker->isVisible()) return picker;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        fixture = std::make_unique<RoutingFixture>();
        QVERIFY(fixture->enter("owner", "s1"));
        nominatim = std::make_unique<FakeWebServer>();
        // Lookups fail at once: the picker keeps no address of its own.
        nominatim->setAnswer("*", FakeAnswer::text("busy", 503));
        // The throttle is shared by the process; the short interval keeps spaced-out lookups from
        // slowing the tests.
        NominatimClient::throttle().setInterval(10ms);
        // Only the loopback server answers; the reverse geocoder and the map tiles get an
        // unreachable address, so results do not depend on the network.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/nominatim", nominatim->url().toString()},
            {"services/reverseGeocoder", FakeWebServer::unreachableUrl().toString()},
            {"web/site", "https://tavok.example"},
            {"services/mapTiles", FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
        AddressPicker::locationCtl().setSource(
            new ScriptedPositionSource(ScriptedPositionSource::Answer::serviceOff));
    }
    void cleanupTestCase() {
        // The widgets go before the router, and both before the server and back end that the pages
        // use. The location source and web settings are static, so they are put back by hand.
        window.reset();
        RoutingService::reset();
        AddressPicker::locationCtl().setSource(nullptr);
        nominatim.reset();
        fixture.reset();
        WebServiceSettings::setValues(std::nullopt);
    }
    void cleanup() {
        window.reset();
        RoutingService::reset();
    }

    void theDesktopDialogStandsInItsMargins_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("dialog");
        // The dialog is centred and at most 1000 by 1000: (1920 - 1000) / 2 = 460 and (1080 -
        // 1000) / 2 = 40. In the 600 high window it shrinks to 550, which leaves 25 above and
        // below.
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(460, 40, 1000, 1000);
        QTest::newRow("1366 x 600") << QSize(1366, 600) << QRect(183, 25, 1000, 550);
    }
    void theDesktopDialogStandsInItsMargins() {
        // In this method window is the fetched size and hides the member of the same name.
        QFETCH(QSize, window);
        QFETCH(QRect, dialog);
        openHome(window, knownAddress());
        QCOMPARE(RoutingService::router()->rootNavigator()->size(), window);
        field->click();
        QTRY_VERIFY(dynamic_cast<RawDialogPageRoute*>(top()));
        auto* route = dynamic_cast<RawDialogPageRoute*>(top());
        // The rectangles are compared only once the page has stopped moving.
        QTRY_VERIFY(!route->animating());
        QCOMPARE(route->contentRect(), dialog);
        auto* frame = qobject_cast<AddressPickerDialog*>(route->content());
        QVERIFY(frame);
        QCOMPARE(frame->geometry(), dialog);
        // Clipped to its rounded outline: the corner pixel is outside, the middle inside.
        QVERIFY(!frame->mask().isEmpty());
        QVERIFY(!frame->mask().contains(QPoint(0, 0)));
        QVERIFY(frame->mask().contains(frame->rect().center()));
        QCOMPARE(frame->picker()->args().initialAddress->display_name, knownAddress().display_name);
    }

    void saveHandsTheAddressToTheForm() {
        openHome(QSize(1600, 900), knownAddress());
        field->click();
        QTRY_VERIFY(shownPicker());
        QPushButton* save = shownPicker()->statusCard()->saveButton();
        // The address given by the form is enough to enable saving, although the geocoder answers
        // every lookup with an error.
        QTRY_VERIFY(save->isEnabled());
        QTRY_VERIFY(!top()->animating());
        save->click();
        QTRY_COMPARE(heard->calls, 1);
        QVERIFY(heard->address);
        QCOMPARE(heard->address->display_name, knownAddress().display_name);
        QCOMPARE(heard->address->place_id, 11);
        QTRY_VERIFY(!shownPicker());
    }

    // Back: the desktop's dialog closes with the address it has, the window
    // that the picker fills closes with nothing.
    void backClosesThePicker_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<bool>("container");
        QTest::addColumn<bool>("handsAddress");
        QTest::newRow("desktop, no address") << 1600 << false << false << false;
        QTest::newRow("desktop, an address") << 1600 << true << false << true;
        // The same address as in the row above, so the width alone accounts for the different form
        // and result.
        QTest::newRow("narrow, an address") << 900 << true << true << false;
    }
    void backClosesThePicker() {
        QFETCH(int, width);
        QFETCH(bool, withAddress);
        QFETCH(bool, container);
        QFETCH(bool, handsAddress);
        openHome(QSize(width, 800), withAddress ? std::optional(knownAddress()) : std::nullopt);
        field->click();
        QTRY_VERIFY(shownPicker());
        // Checked together with the next line, so that exactly the expected one of the two forms
        // is on top.
        QCOMPARE(dynamic_cast<OpenContainerPageRoute*>(top()) != nullptr, container);
        QCOMPARE(dynamic_cast<RawDialogPageRoute*>(top()) != nullptr, !container);
        AddressPicker* picker = shownPicker();
        QCOMPARE(picker->args().initialAddress.has_value(), withAddress);
        // A lookup that failed leaves no address of the picker's own.
        if (!withAddress) QTRY_COMPARE(picker->lookup(), AddressPicker::Lookup::failed);
        QTRY_VERIFY(!top()->animating());
        picker->searchBar()->backButton()->click();
        // Closing with nothing still calls the callback once, with an empty address.
        QTRY_COMPARE(heard->calls, 1);
        QCOMPARE(heard->address.has_value(), handsAddress);
        QTRY_VERIFY(!shownPicker());
    }

    void aLinkOpensThePickerWithoutAnAddress() {
        // The path alone leads here, with no form to pass an address or hear the result; 1600 is
        // wide enough for the dialog.
        window = showAppRouter(window, QStringLiteral("/addressPicker"), 1600);
        QTRY_VERIFY(shownPicker());
        QVERIFY(dynamic_cast<RawDialogPageRoute*>(top()));
        QVERIFY(!shownPicker()->args().initialAddress);
        QCOMPARE(shownPicker()->args().iconPicker, AppIcons::Name::locationOn);
    }
};

QTEST_MAIN(AddressPickerRouteTest)
#include "tst_address_picker_route.moc"
