/*
 * Stages the address picker and the delivery map for the screen catalog, away from the pages that
 * normally hold them. AddressPickerStage fills a Navigator with a base page and the picker when it
 * is first shown, and can then open the suggestion list with fixed places. DeliveryMapStage holds
 * one map and recomputes its size whenever the stage is resized. Both point the web services at an
 * unanswering address before any map is built. The entries' ready functions reach through the
 * stage to the picker or map to learn when its picture has settled.
 */
#include "tests/screens/address_picker_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "interceptors/web_service_settings.h"
#include "pages/orders/order_map.h"
#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_name.h"
#include "routing/router_error_page.h"
#include "shared/address_picker/address_picker.h"
#include "shared/address_picker/address_search_bar.h"
#include "shared/address_picker/address_suggestion_box.h"
#include "shared/address_picker/device_location_client.h"
#include "shared/map/map_view.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"
#include "widgets/theme_service.h"

namespace {

// Nothing answers there: the maps show their message instead of tiles, and
// no render reaches a web service.
void addressScreenOffline() {
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    WebServiceSettings::setValues(QMap<QString, QString>{
        {QStringLiteral("services/mapTiles"), nowhere + QStringLiteral("/{z}/{x}/{y}.png")},
        {QStringLiteral("services/nominatim"), nowhere},
        {QStringLiteral("services/reverseGeocoder"), nowhere},
        {QStringLiteral("services/ipGeolocation"), nowhere}});
    // Reached through a static call rather than a picker, so the source can be set before the
    // first picker exists.
    AddressPicker::locationCtl().setSource(nullptr);
}

// Latitude comes before longitude, as in 36.7643, 3.0573 for Algiers. Swapped, the pair is still a
// valid place on earth, so nothing would complain and the map would simply show somewhere else.
Address addressScreenPlace(qint64 id, const QString& name, double latitude, double longitude) {
    return Address{.geopoint = {latitude, longitude}, .place_id = id, .display_name = name};
}

// The key serves as both page key and name, and the path is stored as text and as a parsed URL.
// What the page should receive travels in extra.
RouterState addressScreenState(const QString& key, const QString& path, QVariant extra = {}) {
    RouterState state;
    state.pageKey = key;
    state.name = key;
    state.fullPath = path;
    state.uri = QUrl(path);
    state.extra = std::move(extra);
    return state;
}

// The picker on the router's page stack over another page, in the form the
// page table gives it for the window it stands in.
class AddressPickerStage : public QWidget {
public:
    explicit AddressPickerStage(bool suggestions)
        : suggestions_(suggestions), navigator_(new Navigator(QStringLiteral("screenNavigator"), this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator_);
    }

    // Null until the first show event has filled the navigator, so callers have to check it.
    AddressPicker* picker() const { return findChild<AddressPicker*>(); }

protected:
    // The pages wait for the first show because the page table picks the picker's form from a
    // context on this widget, which should by then stand in its window.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // A widget gets a show event each time it is shown again. Routes already in place mean the
        // stack was built, and building it again would throw away the picker's state.
        if (!navigator_->routes().empty()) return;
        addressScreenOffline();
        auto base = std::make_shared<DefaultPage>(
            addressScreenState(QStringLiteral("/clients"), QStringLiteral("/clients")),
            [] {
                auto* page =
                    new RouterErrorPage(QStringLiteral("/clients/new"), RouterErrorPage::Reason::noRoute, {});
                // Lies under the barrier: the picker covers it on purpose.
                page->setProperty(LayoutAudit::kExemptProperty, true);
                return page;
            },
            DefaultPage::Transition{});
        const AddressArgs args{
            AppIcons::Name::locationOn,
            addressScreenPlace(11, QStringLiteral("Rue Didouche Mourad, Alger Centre, Alger"), 36.7643,
                               3.0573)};
        // The known address reaches the picker as route arguments packed into extra, the same way
        // a page of the router would pass it.
        const RouterState state = addressScreenState(QStringLiteral("/addressPicker"),
                                                     QStringLiteral("/addressPicker"), args.toVariant());
        // Order is the stacking order: the base page lies below and the picker on top.
        navigator_->setPages(
            {base, PageName(PageName::addressPicker).pageBuilder(MyBuildContext(this), state)}, false);
        // Must follow setPages, since openSuggestions looks for the picker among the stage's
        // children. If it finds none it returns quietly, and the suggestions state then never
        // reports ready.
        if (suggestions_) openSuggestions();
    }

private:
    void openSuggestions() {
        AddressPicker* shown = picker();
        if (!shown) return;
        shown->searchBar()->field()->setText(QStringLiteral("Oran"));
        // The places go straight to the suggestion box, because the search service is set to an
        // address where nothing answers and typing alone would bring no results.
        shown->searchBar()->suggestions()->showPlaces(
            {addressScreenPlace(1, QStringLiteral("Oran, Daïra d'Oran, Oran, 31000, Algérie"), 35.6971,
                                -0.6308),
             addressScreenPlace(2, QStringLiteral("Es Senia, Daïra d'Es Senia, Oran, Algérie"), 35.6478,
                                -0.6239),
             addressScreenPlace(3, QStringLiteral("Boulevard de l'ALN, Front de Mer, Oran, Algérie"), 35.7036,
                                -0.6447)});
    }

    bool suggestions_;
    Navigator* navigator_;
};

// The delivery step's map at the request page's proportions: the step's
// full width, 1.75 times as wide as high, 16 pixels under the text above it.
class DeliveryMapStage : public QWidget {
public:
    // The offline settings come first, since creating the map state may already start asking for
    // tiles.
    explicit DeliveryMapStage(OrderMap map) {
        addressScreenOffline();
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(0);
        map_ = new OrderMapState(std::move(map), this);
        column->addSpacing(16);
        column->addWidget(map_);
        column->addStretch(1);
    }

    OrderMapState* map() const { return map_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // 48 is the left and right margin of 24 each, and the width stops growing at 720. A stage
        // 1000 wide gives min(952, 720) = 720 and a height of 720 / 1.75, rounded to 411; one 400
        // wide gives 352 by 201.
        const int width = std::min(this->width() - 48, 720);
        map_->setFixedSize(width, qRound(width / 1.75));
    }

private:
    OrderMapState* map_;
};

}  // namespace

ScreenEntry addressPickerScreen() {
    return {QStringLiteral("address-picker"),
            [](ScreenFixture&) -> QWidget* { return new AddressPickerStage(false); },
            [](QWidget* screen) {
                // The cast holds because this entry's make function returns an AddressPickerStage;
                // change the two together. With no tiles to be had, the map's failure message is
                // its final look, so that is what readiness waits for.
                const AddressPicker* picker = static_cast<AddressPickerStage*>(screen)->picker();
                return picker && picker->map()->showsFailure();
            },
            std::chrono::seconds(5),
            {{QStringLiteral("suggestions"),
              [](ScreenFixture&) -> QWidget* { return new AddressPickerStage(true); },
              [](QWidget* screen) {
                  const AddressPicker* picker = static_cast<AddressPickerStage*>(screen)->picker();
                  return picker && picker->searchBar()->suggestions()->isVisible();
              }}}};
}

ScreenEntry deliveryMapScreen() {
    return {QStringLiteral("delivery-map"),
            [](ScreenFixture& fixture) -> QWidget* {
                OrderMap map;
                map.store.id = QString::fromLatin1(ScreenFixture::kStoreId);
                map.store.address = addressScreenPlace(7, QStringLiteral("Feu Stop"), 36.7538, 3.0588);
                // Without requests in the fixture the map keeps a default-constructed one. The
                // delivery place is set afterwards in either case, so the map frames the same two
                // points whatever the fixture holds.
                if (!fixture.requests().isEmpty()) map.req = fixture.requests().first();
                map.req.location = addressScreenPlace(8, QStringLiteral("Bab Ezzouar"), 36.7167, 3.1833);
                return new DeliveryMapStage(std::move(map));
            },
            [](QWidget* screen) {
                const OrderMapState* map = static_cast<DeliveryMapStage*>(screen)->map();
                // The first frame alone is not enough: while the map still animates, two renders
                // could catch it at different positions.
                return map->firstFrameCompleter.isCompleted() && !map->map()->animating();
            }};
}
