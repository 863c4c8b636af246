/*
 * Drives the address picker through a real window and checks what the user would see: the pin, the
 * map's camera, the status card, the suggestions and the banners. Each test scripts the servers'
 * answers and the device's position, opens the picker, acts on it, and waits for the outcome with
 * the QTRY macros. Answers that matter at the start have to be set before open(), because opening
 * may already ask for a position and look it up. Delays on the answers make replies overtake each
 * other, which is how the tests check that the newest lookup decides the address.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "interceptors/web_service_settings.h"
#include "services/geo/geo_coding_service.h"
#include "services/geo/nominatim_client.h"
#include "services/web/web_service_client.h"
#include "shared/address_picker/address_picker.h"
#include "shared/address_picker/address_picker_dialog.h"
#include "shared/address_picker/address_search_bar.h"
#include "shared/address_picker/address_status_card.h"
#include "shared/address_picker/address_suggestion_box.h"
#include "shared/address_picker/device_location_client.h"
#include "shared/address_picker/map_marker_widget.h"
#include "shared/map/map_view.h"
#include "shared/progress_ring.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/shared/map/map_test_support.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/language_switch.h"
#include "tests/support/scripted_position_source.h"
#include "utils/assets.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeWebServer;
using testing::ScriptedPositionSource;

namespace {

// The test points lie far further apart than the tolerances of near(), so a pin at one of them
// can't pass for another.
const LatLng kAlgiers{36.75, 3.06};
const LatLng kOran{35.69, -0.63};
// Where the "ip2location" answer below puts this computer.
const LatLng kNetworkPoint{36.7372, 3.0};

// A Nominatim place at the point.
QVariantMap placeAt(qlonglong id, const QString& name, LatLng point) {
    // The coordinates go out as text with six decimals. The osm_id is ten times the place_id, so a
    // mix-up of the two would show in the tests that compare ids: 60 instead of 6.
    return {{"place_id", id},
            {"osm_id", id * 10},
            {"lat", QString::number(point.latitude, 'f', 6)},
            {"lon", QString::number(point.longitude, 'f', 6)},
            {"display_name", name},
            {"address", QVariantMap{{"road", name}, {"city", "Alger"}, {"country_code", "dz"}}}};
}

// The delay is what lets a test hold a lookup open or have its answer overtaken by a later one.
FakeAnswer placeAnswer(qlonglong id, const QString& name, LatLng point,
                       std::chrono::milliseconds delay = 0ms) {
    FakeAnswer answer = FakeAnswer::json(placeAt(id, name, point));
    answer.delay = delay;
    return answer;
}

QVariantMap networkAnswer() {
    return {{"latitude", kNetworkPoint.latitude},
            {"longitude", kNetworkPoint.longitude},
            {"city_name", "Alger"},
            {"region_name", "Alger"},
            {"country_name", "Algeria"},
            {"country_code", "DZ"}};
}

// No scripted answer uses place id 11, so this address can't be confused with one that was looked
// up.
Address knownAddress() {
    return Address{.geopoint = {kAlgiers.latitude, kAlgiers.longitude},
                   .place_id = 11,
                   .display_name = u"Rue Didouche Mourad, Alger"_s};
}

// Compares each axis in degrees, strictly below the tolerance. The default of 1e-6 is about 11 cm
// of latitude; callers pass 1e-5 or 1e-4 where the point went through pixels or a camera movement.
// It doesn't wrap at longitude 180, which none of the points here come near.
bool near(LatLng a, LatLng b, double tolerance = 1e-6) {
    return std::abs(a.latitude - b.latitude) < tolerance && std::abs(a.longitude - b.longitude) < tolerance;
}

// A missing or unreadable parameter reads as 0, so such a request lands at 0, 0 and fails the
// comparison with the expected point.
LatLng pointOf(const testing::RecordedRequest& request) {
    return {request.queryValue("lat").toDouble(), request.queryValue("lon").toDouble()};
}

// Counts the app's web replies to a path as they finish, so a test knows when
// a late answer has arrived.
class FinishedReplies : public QObject {
public:
    // Counting starts here, so create it before the action whose replies matter. Failed replies
    // count too, since the manager reports them as finished as well. The path must match exactly,
    // while host and query are ignored: "/reverse?lat=1" counts for "/reverse".
    explicit FinishedReplies(QString path) : path_(std::move(path)) {
        connect(&WebServiceClient::network(), &QNetworkAccessManager::finished, this,
                [this](QNetworkReply* reply) { count_ += reply->url().path() == path_ ? 1 : 0; });
    }
    int count() const { return count_; }

private:
    QString path_;
    int count_ = 0;
};

}  // namespace

// Lets the data tables hold this enum as a column, which QFETCH reads back by its meta type.
Q_DECLARE_METATYPE(ScriptedPositionSource::Answer)

// The picker on a shown window over the real geocoding service, with
// Nominatim, the fallback geocoder and the cloud functions played on
// loopback, and the computer's location played by a scripted source.
class AddressPickerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::LanguageSwitch> language_;
    // New servers for each run of a test, so request counts start at zero and no scripted answer
    // is carried over.
    std::unique_ptr<FakeWebServer> nominatim_;
    std::unique_ptr<FakeWebServer> fallback_;
    std::unique_ptr<FakeWebServer> functions_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    std::unique_ptr<QWidget> window_;
    // Owned by the window through Qt's parent-child tree. Both pointers are set by open() and
    // dangle once window_ is reset, so cleanup() nulls them.
    ToastHost* toasts_ = nullptr;
    AddressPicker* picker_ = nullptr;

    // The computer's location answers this way from now on.
    ScriptedPositionSource* useLocation(ScriptedPositionSource::Answer answer, LatLng point = kOran) {
        auto* source = new ScriptedPositionSource(answer, QGeoCoordinate(point.latitude, point.longitude));
        AddressPicker::locationCtl().setSource(source);
        return source;
    }

    // Opens the picker and waits until its map is ready.
    bool open(std::optional<Address> initial, QSize size = QSize(1000, 720)) {
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        picker_ = new AddressPicker(AddressArgs{AppIcons::Name::locationOn, std::move(initial)});
        layout->addWidget(picker_);
        toasts_ = new ToastHost(window_.get());
        // The spy is attached before show(), so a ready signal sent while the window is being
        // shown is recorded. The count is checked first because wait() only returns true for a
        // signal that arrives after it is called.
        QSignalSpy ready(picker_->map(), &MapView::ready);
        window_->show();
        return ready.count() > 0 || ready.wait(5000);
    }

    AddressStatusCard* card() const { return picker_->statusCard(); }
    QString shownName() const { return card()->addressName()->text(); }
    bool canSave() const { return card()->saveButton()->isEnabled(); }
    // Counts the reverse lookups since init(), including any that opening the picker started.
    int lookups() const { return nominatim_->requestCount("/reverse"); }

    QList<ToastCard*> banners() const { return toasts_->cards(); }
    // Gives an empty string when the title isn't a label, so the comparison fails with a readable
    // message instead of crashing.
    static QString titleOf(const ToastCard* card) {
        const auto* label = qobject_cast<const QLabel*>(card->title());
        return label ? label->text() : QString();
    }

    // Lets the replies that have finished reach the picker.
    static void settle() { QTest::qWait(100); }

private slots:
    void initTestCase() {
        // Sends Qt's standard paths to test locations, so a run doesn't touch the user's own
        // files.
        QStandardPaths::setTestModeEnabled(true);
        // Longer than the slowest scripted answer, 800 ms, and shorter than the 5 s a QTRY macro
        // waits by default.
        GeoCodingService::setLookupLimit(3s);
    }

    // QtTest calls this before each test function and before each row of a data-driven one, so the
    // rows are independent of each other.
    void init() {
        // The tests compare labels and banners with their English texts.
        language_ = std::make_unique<testing::LanguageSwitch>();
        language_->use("en");
        // The built assets: the translations with the fonts the picker draws in.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // The servers have to exist before the settings below, which take their addresses from
        // them.
        nominatim_ = std::make_unique<FakeWebServer>();
        fallback_ = std::make_unique<FakeWebServer>();
        functions_ = std::make_unique<FakeWebServer>();
        functions_->setAnswer("/ip2location", FakeAnswer::json(networkAnswer()));
        // Map tiles and the ipGeolocation service point to an address nobody answers. The map must
        // therefore become ready without tiles, and the network's position has to come from the
        // "/ip2location" function.
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"services/nominatim", nominatim_->url().toString()},
            {"services/reverseGeocoder", fallback_->url().toString()},
            {"services/ipGeolocation", FakeWebServer::unreachableUrl().toString()},
            {"web/site", "https://tavok.example"},
            {"services/mapTiles", FakeWebServer::unreachableUrl().toString() + "/{z}/{x}/{y}.png"}});
        services_ = std::make_unique<testing::AppServicesFixture>(functions_->url().toString(),
                                                                  testing::Interceptors::None);
        // Keeps the pause between Nominatim requests short, as several tests send two lookups in a
        // row and depend on when the answers come back.
        NominatimClient::throttle().setInterval(10ms);
        // The default for tests that don't choose a source: opened without an address, the picker
        // then falls back to the network's position.
        useLocation(ScriptedPositionSource::Answer::serviceOff);
    }

    // Runs after a failed test too. The window goes first, so the picker is gone before the
    // position source, the services and the servers it uses are taken away.
    void cleanup() {
        window_.reset();
        picker_ = nullptr;
        toasts_ = nullptr;
        AddressPicker::locationCtl().setSource(nullptr);
        services_.reset();
        functions_.reset();
        fallback_.reset();
        nominatim_.reset();
        WebServiceSettings::setValues(std::nullopt);
    }

    void opensOnAKnownAddressWithoutALookup() {
        // A source that would succeed, so the zero readings at the end show that the device was
        // not asked, rather than that it failed.
        auto* device = useLocation(ScriptedPositionSource::Answer::position);
        QVERIFY(open(knownAddress()));
        QCOMPARE(picker_->map()->zoom(), AddressPicker::kOpeningZoom);
        QVERIFY(near(picker_->map()->center(), kAlgiers));
        QVERIFY(!picker_->map()->animating());
        QVERIFY(near(picker_->pinPoint(), kAlgiers));
        QTRY_COMPARE(shownName(), u"Rue Didouche Mourad, Alger"_s);
        QVERIFY(canSave());
        QVERIFY(!card()->spinner()->isVisible());

        // Aiming at the address's own point is no move at all.
        picker_->animateTo(kAlgiers, AddressPicker::kCloseZoom);
        // Gives a wrongly started animation or lookup time to show before the checks below.
        settle();
        QVERIFY(!picker_->map()->animating());
        // The call named kCloseZoom, but with the point unchanged the zoom is left alone as well.
        QCOMPARE(picker_->map()->zoom(), AddressPicker::kOpeningZoom);
        QCOMPARE(lookups(), 0);
        QCOMPARE(device->readings(), 0);
        QCOMPARE(functions_->requestCount("/ip2location"), 0);
    }

    void opensOnThePlaceholderAtTheDefaultPoint() {
        auto* device = useLocation(ScriptedPositionSource::Answer::position);
        // The 300 ms keep the lookup running long enough to see the spinner and the disabled save
        // button.
        nominatim_->setAnswer("/reverse", placeAnswer(5, u"Laghouat"_s, AddressPicker::kDefaultPoint, 300ms));
        // An empty address is not the same as no address: the picker looks up the default point
        // and asks neither the device nor the network for a position, as the last two checks
        // confirm.
        QVERIFY(open(Address::empty()));
        QVERIFY(near(picker_->map()->center(), AddressPicker::kDefaultPoint));
        QVERIFY(near(picker_->pinPoint(), AddressPicker::kDefaultPoint));
        // The point is looked up while the camera closes in.
        QTRY_VERIFY(card()->spinner()->isVisible());
        QVERIFY(!canSave());
        // Waits for the camera to arrive. The centre is then compared at 1e-4 degrees, about 11 m.
        QTRY_COMPARE(picker_->map()->zoom(), AddressPicker::kCloseZoom);
        QVERIFY(near(picker_->map()->center(), AddressPicker::kDefaultPoint, 1e-4));
        QTRY_COMPARE(shownName(), u"Laghouat"_s);
        QVERIFY(canSave());
        QCOMPARE(lookups(), 1);
        QVERIFY(near(pointOf(nominatim_->requests().first()), AddressPicker::kDefaultPoint));
        QCOMPARE(device->readings(), 0);
        QCOMPARE(functions_->requestCount("/ip2location"), 0);
    }

    // Without an address the computer's position is asked for; every way it
    // can fail ends at the network's position, which is looked up too.
    void theDevicePositionOrTheNetworkOne_data() {
        using Answer = ScriptedPositionSource::Answer;
        // An empty banner text marks the row where the device is located; the test derives the
        // expected point and request counts from it. The last column separates warnings, which
        // offer another try, from errors.
        QTest::addColumn<bool>("hasClient");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("warning");
        QTest::newRow("position") << true << Answer::position << QString() << false;
        QTest::newRow("service off") << true << Answer::serviceOff << u"You have to enable location service"_s
                                     << true;
        QTest::newRow("service closed")
            << true << Answer::closed << u"You have to enable location service"_s << true;
        QTest::newRow("refused") << true << Answer::refused << u"You have to grant GPS permission"_s << true;
        QTest::newRow("no answer in time")
            << true << Answer::timeout << u"The device location did not answer in time"_s << false;
        // Without a client no source is installed, so the answer in this row is not used.
        QTest::newRow("no location client")
            << false << Answer::position << u"Device location is not available on this computer"_s << false;
    }
    void theDevicePositionOrTheNetworkOne() {
        QFETCH(bool, hasClient);
        QFETCH(ScriptedPositionSource::Answer, answer);
        QFETCH(QString, banner);
        QFETCH(bool, warning);
        // init() has already installed a source, so the case without a client must remove it
        // explicitly.
        if (hasClient)
            useLocation(answer);
        else
            AddressPicker::locationCtl().setSource(nullptr);
        const bool located = banner.isEmpty();
        const LatLng expected = located ? kOran : kNetworkPoint;
        // The start point's answer comes last: it must not win over the newer lookup.
        nominatim_->queueAnswer("/reverse",
                                placeAnswer(5, u"Laghouat"_s, AddressPicker::kDefaultPoint, 400ms));
        // The queued answer above is meant for the first request, the start point's; this standing
        // one serves the lookup of the position found afterwards.
        nominatim_->setAnswer("/reverse", placeAnswer(6, u"Found here"_s, expected));

        // Created before opening so that both replies are counted, the start point's and the found
        // position's.
        FinishedReplies answered(u"/reverse"_s);
        QVERIFY(open(std::nullopt));
        QTRY_VERIFY(near(picker_->pinPoint(), expected));
        QTRY_COMPARE(picker_->map()->zoom(), AddressPicker::kCloseZoom);
        QTRY_VERIFY(near(picker_->map()->center(), expected, 1e-4));
        QTRY_COMPARE(shownName(), u"Found here"_s);
        QCOMPARE(picker_->currentAddress()->place_id, 6);
        // One lookup for the start point and one for the position found, whether that came from
        // the device or the network.
        QTRY_COMPARE(lookups(), 2);
        QVERIFY(near(pointOf(nominatim_->requests().last()), expected));
        QCOMPARE(functions_->requestCount("/ip2location"), located ? 0 : 1);
        QCOMPARE(picker_->ipLocated(), !located);
        // The start point's late answer changes nothing.
        QTRY_COMPARE(answered.count(), 2);
        // The late reply has arrived by now; this gives the picker time to act on it before the
        // name is checked again.
        settle();
        QCOMPARE(shownName(), u"Found here"_s);
        QVERIFY(canSave());

        if (located) {
            QVERIFY(banners().isEmpty());
            return;
        }
        QTRY_COMPARE(banners().size(), 1);
        const ToastCard* shown = banners().first();
        QCOMPARE(titleOf(shown), banner);
        QCOMPARE(shown->look().kind, warning ? ToastificationType::warning : ToastificationType::error);
        // A warning offers to try again in place of its close button.
        const auto* action = qobject_cast<const QPushButton*>(shown->closeButton());
        // An error's close button may be another kind of widget, which makes the cast null and the
        // left side false, as expected for those rows.
        QCOMPARE(action && action->text() == u"Try again"_s, warning);
    }

    void tryAgainAsksTheDeviceAgainAndClosesItsBanner() {
        auto* refusing = useLocation(ScriptedPositionSource::Answer::refused);
        // Answers whatever point is asked for, since this test follows the pin and not the name.
        nominatim_->setAnswer("/reverse", placeAnswer(6, u"Somewhere"_s, kOran));
        QVERIFY(open(std::nullopt));
        QTRY_COMPARE(banners().size(), 1);
        QCOMPARE(refusing->readings(), 1);
        ToastCard* banner = banners().first();
        auto* tryAgain = qobject_cast<QPushButton*>(banner->closeButton());
        QVERIFY(tryAgain);
        QCOMPARE(tryAgain->text(), u"Try again"_s);

        // The user lets the app in; the next reading succeeds.
        useLocation(ScriptedPositionSource::Answer::position);
        // Holds the item itself, because the card may be destroyed when the banner closes and its
        // state is still read afterwards.
        const std::shared_ptr<ToastItem> item = banner->item();
        tryAgain->click();
        QTRY_VERIFY(!item->isOpen());
        // The refusal led to the network's position, so reaching kOran takes a new reading from
        // the second source.
        QTRY_VERIFY(near(picker_->pinPoint(), kOran));
        QTRY_COMPARE(picker_->map()->zoom(), AddressPicker::kCloseZoom);
    }

    void aDraggedPinIsLookedUpWhereItIsLetGo() {
        nominatim_->setAnswer("/reverse", placeAnswer(4, u"Hydra, Alger"_s, kAlgiers));
        QVERIFY(open(knownAddress()));
        MapView* map = picker_->map();
        // The pin's widget is grabbed at its middle, while the place it marks is another pixel.
        // Both move by the same shift, so the expected point is the marked pixel plus the shift,
        // not the spot where the mouse lets go.
        const QPointF foot = map->pixelOf(picker_->pinPoint());
        const QPointF onPin = QPointF(picker_->pin()->geometry().center());
        const QPointF shift(70, -45);
        // Computed before the drag, while the map still has the camera that the pixels above were
        // taken from.
        const LatLng expected = map->pointAt(foot + shift);
        QSignalSpy dropped(map, &MapView::markerDropped);
        testing::drag(picker_->pin(), *map, onPin, onPin + shift);
        QCOMPARE(dropped.count(), 1);
        QVERIFY(near(picker_->pinPoint(), expected, 1e-5));
        // Opening on a known address sends no lookup, so this one belongs to the drop.
        QTRY_COMPARE(lookups(), 1);
        QVERIFY(near(pointOf(nominatim_->requests().last()), expected, 1e-5));
        QTRY_COMPARE(shownName(), u"Hydra, Alger"_s);
    }

    void saveWaitsForTheRunningLookup() {
        QVERIFY(open(knownAddress()));
        QTRY_VERIFY(canSave());
        // Set after opening. The 400 ms leave time to check the card while the lookup is still
        // running.
        nominatim_->setAnswer("/reverse", placeAnswer(7, u"Bab Ezzouar"_s, kOran, 400ms));
        // The pin stands at the map's centre, so the tap has to land beside it to move it.
        const QPoint tap = picker_->map()->rect().center() + QPoint(40, 30);
        const LatLng tapped = picker_->map()->pointAt(tap);
        QTest::mouseClick(picker_->map(), Qt::LeftButton, {}, tap);
        QTRY_VERIFY(near(picker_->pinPoint(), tapped, 1e-5));
        QTRY_VERIFY(card()->spinner()->isVisible());
        QVERIFY(!canSave());
        // The address saved meanwhile stays the old one.
        QCOMPARE(shownName(), u"Rue Didouche Mourad, Alger"_s);
        QTRY_COMPARE(shownName(), u"Bab Ezzouar"_s);
        QVERIFY(canSave());
        QVERIFY(!card()->spinner()->isVisible());
        QVERIFY(near(pointOf(nominatim_->requests().last()), tapped, 1e-5));

        // A failed lookup shows its mark and keeps the address, and "Save" with it.
        nominatim_->setAnswer("/reverse", FakeAnswer::text("busy", 503));
        // Both geocoders refuse, so neither can supply an address for the next tap.
        fallback_->setAnswer("*", FakeAnswer::text("quota exceeded", 403));
        // Lands 80 pixels left of the first tap, at (-40, 30) from the centre, so the pin has a
        // new point to look up.
        QTest::mouseClick(picker_->map(), Qt::LeftButton, {}, tap - QPoint(80, 0));
        QTRY_VERIFY(card()->errorMark()->isVisible());
        QVERIFY(!card()->spinner()->isVisible());
        QCOMPARE(shownName(), u"Bab Ezzouar"_s);
        QVERIFY(canSave());
    }

    // Two lookups answering out of order: the one started last wins, whatever
    // the earlier one was.
    void theLaterLookupWins_data() {
        QTest::addColumn<bool>("earlierByNetwork");
        QTest::newRow("earlier reverse lookup") << false;
        QTest::newRow("earlier network position") << true;
    }
    void theLaterLookupWins() {
        QFETCH(bool, earlierByNetwork);
        QVERIFY(open(knownAddress()));
        QTRY_VERIFY(canSave());
        // The slow request is always started first; the rows differ only in whether it is a
        // reverse lookup or a request for the network's position.
        const QString slowPath = earlierByNetwork ? u"/ip2location"_s : u"/reverse"_s;
        FinishedReplies answered(slowPath);
        if (earlierByNetwork) {
            FakeAnswer late = FakeAnswer::json(networkAnswer());
            late.delay = 500ms;
            functions_->setAnswer("/ip2location", late);
            picker_->getIPLocation();
        } else {
            // Queued answers pair with requests by order, not by point: the slow place goes to the
            // first getAddress() and the quick one to the second.
            nominatim_->queueAnswer("/reverse", placeAnswer(8, u"Slow place"_s, kAlgiers, 500ms));
            picker_->getAddress(LatLng{36.70, 3.20});
        }
        nominatim_->queueAnswer("/reverse", placeAnswer(9, u"Quick place"_s, kOran));
        picker_->getAddress(kOran);

        QTRY_COMPARE(shownName(), u"Quick place"_s);
        // For two reverse lookups both replies must be back, as only then has the slow one had its
        // chance to overwrite the name. The network case waits for its late reply below instead.
        QTRY_COMPARE(answered.count(), earlierByNetwork ? 0 : 2);
        if (earlierByNetwork) {
            // A second ask, answered as late but sent after the picker's: once
            // it is back, so is the picker's.
            QTRY_COMPARE(functions_->requestCount("/ip2location"), 1);
            // Both asks wait the same 500 ms, so the one sent later also comes back later.
            QVERIFY(testing::awaitTask(GeoCodingService::ip2Address()).has_value());
        }
        settle();
        QCOMPARE(shownName(), u"Quick place"_s);
        QCOMPARE(picker_->currentAddress()->place_id, 9);
        QCOMPARE(picker_->lookup(), AddressPicker::Lookup::done);
        QVERIFY(canSave());
        // Nor does a late network position pull the pin away.
        QVERIFY(near(picker_->pinPoint(), kAlgiers));
        // The pin stayed where it was because getAddress() looks a point up without moving it, and
        // the outdated network position is dropped whole, its flag included.
        QCOMPARE(picker_->ipLocated(), false);
    }

    // Suggestions come once typing pauses, from one search of the last text.
    void suggestionsFollowTheSettledText_data() {
        // The expected state is stored as an int, so the enum needs no meta type of its own. Rows
        // are listed in the order of the answer.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QStringList>("rows");
        using Shows = AddressSuggestionBox::Shows;
        QTest::newRow("places") << QVariant(QVariantList{placeAt(1, u"Oran, Algérie"_s, kOran),
                                                         placeAt(2, u"Es Senia, Oran"_s, kOran)})
                                << 200 << int(Shows::places)
                                << QStringList{u"Oran, Algérie"_s, u"Es Senia, Oran"_s};
        QTest::newRow("nothing found")
            << QVariant(QVariantList()) << 200 << int(Shows::noPlace) << QStringList();
        QTest::newRow("failure") << QVariant(QVariantMap{{"error", "busy"}}) << 503 << int(Shows::failure)
                                 << QStringList();
    }
    void suggestionsFollowTheSettledText() {
        QFETCH(QVariant, answer);
        QFETCH(int, status);
        QFETCH(int, shows);
        QFETCH(QStringList, rows);
        FakeAnswer searched = FakeAnswer::json(answer, status);
        // Keeps the search open long enough for the loading state to be seen.
        searched.delay = 200ms;
        nominatim_->setAnswer("/search", searched);
        QVERIFY(open(knownAddress()));
        AddressSearchBar* bar = picker_->searchBar();
        AddressSuggestionBox* box = bar->suggestions();
        QCOMPARE(bar->field()->placeholderText(), u"Search for Location"_s);

        // Typed in two bursts without a pause between them. The single request for "Oran" checked
        // below shows that "Or" was never searched by itself.
        QTest::keyClicks(bar->field(), u"Or"_s);
        QTest::keyClicks(bar->field(), u"an"_s);
        QVERIFY(bar->settling());
        // The box stays closed while the text is settling and first appears with the loading
        // state.
        QVERIFY(!box->isVisible());
        QTRY_COMPARE(box->shows(), AddressSuggestionBox::Shows::loading);
        QVERIFY(box->isVisible());
        QCOMPARE(box->findChild<QLabel*>("addressSuggestionLoading")->text(), u"Loading"_s);
        QTRY_COMPARE(int(box->shows()), shows);
        QCOMPARE(box->rowTexts(), rows);
        if (box->shows() == AddressSuggestionBox::Shows::noPlace)
            QCOMPARE(box->findChild<QLabel*>("addressSuggestionNoPlace")->text(),
                     u"We couldt find the address"_s);
        if (box->shows() == AddressSuggestionBox::Shows::failure)
            QVERIFY(!box->findChild<QLabel*>("addressSuggestionFailure")->pixmap().isNull());
        QCOMPARE(nominatim_->requestCount("/search"), 1);
        QCOMPARE(nominatim_->requests().last().queryValue("q"), u"Oran"_s);

        // The clear button empties the text and closes the box.
        bar->clearButton()->click();
        QVERIFY(bar->field()->text().isEmpty());
        QVERIFY(!box->isVisible());
        // Searching changes neither the address nor the pin.
        QCOMPARE(shownName(), u"Rue Didouche Mourad, Alger"_s);
        QVERIFY(near(picker_->pinPoint(), kAlgiers));
    }

    void aNewerTextDropsTheOlderAnswer() {
        QVERIFY(open(knownAddress()));
        AddressSearchBar* bar = picker_->searchBar();
        FinishedReplies answered(u"/search"_s);
        FakeAnswer older = FakeAnswer::json(QVariantList{placeAt(1, u"Oran, Algérie"_s, kOran)});
        older.delay = 800ms;
        nominatim_->queueAnswer("/search", older);
        nominatim_->queueAnswer("/search",
                                FakeAnswer::json(QVariantList{placeAt(2, u"Oran Centre"_s, kOran)}));
        QTest::keyClicks(bar->field(), u"Oran"_s);
        // The first search must be on its way before typing goes on; otherwise both bursts would
        // settle into one search and there would be no older answer to drop.
        QTRY_COMPARE(nominatim_->requestCount("/search"), 1);
        QTest::keyClicks(bar->field(), u" Centre"_s);
        QTRY_COMPARE(bar->suggestions()->rowTexts(), QStringList{u"Oran Centre"_s});
        // The older reply takes 800 ms, so the newer rows are shown first. Once both are back, the
        // rows must still be those of the newer text.
        QTRY_COMPARE(answered.count(), 2);
        settle();
        QCOMPARE(bar->suggestions()->rowTexts(), QStringList{u"Oran Centre"_s});

        // A tap on the map closes the box and keeps the text.
        QTest::mouseClick(picker_->map(), Qt::LeftButton, {},
                          picker_->map()->rect().center() + QPoint(0, 120));
        QVERIFY(!bar->suggestions()->isVisible());
        QCOMPARE(bar->field()->text(), u"Oran Centre"_s);
    }

    void aChosenPlaceIsLookedUpWhereItLies() {
        nominatim_->setAnswer("/search",
                              FakeAnswer::json(QVariantList{placeAt(1, u"Oran, Algérie"_s, kOran)}));
        // Same point as the suggestion but another name and id, which tells the two sources apart.
        nominatim_->setAnswer("/reverse", placeAnswer(3, u"Boulevard de l'ALN, Oran"_s, kOran));
        QVERIFY(open(knownAddress()));
        AddressSearchBar* bar = picker_->searchBar();
        QTest::keyClicks(bar->field(), u"Oran"_s);
        QTRY_COMPARE(bar->suggestions()->rowTexts(), QStringList{u"Oran, Algérie"_s});
        QListWidget* list = bar->suggestions()->list();
        // Items are painted on the list's viewport, and visualItemRect() is in its coordinates, so
        // the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());

        QCOMPARE(bar->field()->text(), u"Oran, Algérie"_s);
        QVERIFY(!bar->suggestions()->isVisible());
        // The pin is there at once, without waiting; the camera follows, which is why the centre
        // is checked with QTRY further down.
        QVERIFY(near(picker_->pinPoint(), kOran));
        // The address is the lookup's, not the suggestion's.
        QTRY_COMPARE(shownName(), u"Boulevard de l'ALN, Oran"_s);
        QCOMPARE(picker_->currentAddress()->place_id, 3);
        QTRY_VERIFY(near(picker_->map()->center(), kOran, 1e-4));
        // Choosing filled the field without searching it again.
        QCOMPARE(nominatim_->requestCount("/search"), 1);
        // No search is pending either, so the count above can't rise a moment later.
        QVERIFY(!bar->settling());
    }

    // No geocoder answers: the typed text at the pin is the address, said to
    // be not looked up, and can be saved; a lookup that answers later takes over.
    void withoutLookupsTheTypedTextIsTheAddress() {
        // The search fails as well, so the typed text has to be accepted without any suggestion
        // behind it.
        nominatim_->setAnswer("/reverse", FakeAnswer::text("busy", 503));
        nominatim_->setAnswer("/search", FakeAnswer::text("busy", 503));
        fallback_->setAnswer("*", FakeAnswer::text("quota exceeded", 403));
        // With the default source from init() the device's location service is off, which leads to
        // the network's position.
        QVERIFY(open(std::nullopt));
        // The network's position moves the pin, and its lookup fails too.
        QTRY_VERIFY(picker_->ipLocated());
        // The start's own lookup may fail before the network's position's does:
        // the card settles on the last one.
        QTRY_COMPARE(picker_->lookup(), AddressPicker::Lookup::failed);
        QTRY_VERIFY(card()->note()->isVisible());
        QTRY_COMPARE(card()->note()->text(),
                     u"The address could not be looked up: type it in the search field"_s);
        // Neither an address nor a typed text exists yet, so there is nothing to save. This
        // differs from a failure after a successful lookup, where the old address stays savable.
        QVERIFY(!canSave());

        const QString typed = u"Cite 500 logements, bloc B"_s;
        // The spaces around the text must not reach the address: two in front and one behind are
        // typed, and the shown name has none.
        QTest::keyClicks(picker_->searchBar()->field(), u"  "_s + typed + u" "_s);
        QTRY_VERIFY(canSave());
        QCOMPARE(shownName(), typed);
        QCOMPARE(card()->note()->text(), u"Address not looked up: it is saved as typed"_s);
        // The savable address carries the pin's point together with the typed text, and lookedUp()
        // is what tells it from a geocoder's answer.
        const std::optional<Address> saved = picker_->savableAddress();
        QVERIFY(saved);
        QCOMPARE(saved->display_name, std::optional(typed));
        QVERIFY(!saved->lookedUp());
        QVERIFY(near(saved->latlng(), picker_->pinPoint()));

        // Back online: the next point is looked up and its answer is the address.
        nominatim_->setAnswer("/reverse", placeAnswer(6, u"Bab Ezzouar"_s, kOran));
        QTest::mouseClick(picker_->map(), Qt::LeftButton, {},
                          picker_->map()->rect().center() + QPoint(40, 30));
        QTRY_COMPARE(shownName(), u"Bab Ezzouar"_s);
        QVERIFY(!card()->note()->isVisible());
        QVERIFY(!card()->errorMark()->isVisible());
        // A looked-up address takes precedence over the typed text, which a tap on the map leaves
        // in the field.
        QCOMPARE(picker_->savableAddress()->place_id, 6);
    }

    void theDialogLeavesItsMarginsAroundThePicker_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<QSize>("dialog");
        // Margins are left, top, right, bottom, and the dialog is what they leave: 1920 - 2 * 460
        // = 1000 wide and 1080 - 2 * 40 = 1000 high.
        QTest::newRow("full HD") << QSize(1920, 1080) << QMarginsF(460, 40, 460, 40) << QSize(1000, 1000);
        // The width is still 1000, but the side margins shrink to 183 and the low area leaves 600
        // - 2 * 25 = 550 of height.
        QTest::newRow("wide and low") << QSize(1366, 600) << QMarginsF(183, 25, 183, 25) << QSize(1000, 550);
        // The height is 520 - 2 * 25 = 470. The width drops to 1400 - 2 * 230 = 940, twice the
        // height, although the area has room for more.
        QTest::newRow("lower than the side")
            << QSize(1400, 520) << QMarginsF(230, 25, 230, 25) << QSize(940, 470);
        // The margins hold at 25 even where they take more than half of the area: 90 - 50 = 40 and
        // 80 - 50 = 30.
        QTest::newRow("tiny") << QSize(90, 80) << QMarginsF(25, 25, 25, 25) << QSize(40, 30);
    }
    void theDialogLeavesItsMarginsAroundThePicker() {
        QFETCH(QSize, area);
        QFETCH(QMarginsF, margins);
        QFETCH(QSize, dialog);
        QCOMPARE(AddressPickerDialog::margins(area), margins);
        QCOMPARE(AddressPickerDialog::dialogSize(area, true), dialog);
        // With the flag off the margins play no part and the dialog fills the whole area.
        QCOMPARE(AddressPickerDialog::dialogSize(area, false), area);
    }
};

// Widgets need a QApplication, which this main creates. The include after it brings in the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(AddressPickerTest)
#include "tst_address_picker.moc"
