/*
 * Lets the user choose an address on a map by tap, dragged pin, search or device position, and
 * closes its route with the result. These ways meet in animateTo, which starts the lookup of a
 * point, and setPin, which moves the marker. Lookups are coroutines tagged with a generation
 * number, and a result counts only while its number is the latest. build turns the shared lookup
 * state and the savable address into what the status card shows. When the device gives no
 * position, one derived from the IP address is tried.
 */
#include "shared/address_picker/address_picker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "models/my_location_data.h"
#include "routing/navigator.h"
#include "services/geo/geo_coding_service.h"
#include "shared/address_picker/address_search_bar.h"
#include "shared/address_picker/address_status_card.h"
#include "shared/address_picker/device_location_client.h"
#include "shared/address_picker/map_marker_widget.h"
#include "shared/map/map_view.h"
#include "shared/toasts/custom_banner.h"
#include "widgets/theme_service.h"

namespace {

// Behind tiles not drawn yet.
const QColor kMapBackground(0xE0E0E0);

// Only both coordinates at exactly 0 mark an address without a real point; latitude 0 with
// longitude 12.5 is a place like any other.
bool isPlaceholderPoint(const Address& address) {
    return address.geopoint.latitude == 0.0 && address.geopoint.longitude == 0.0;
}

// The banner's action in place of its close button: a text button in the
// theme's secondary colour.
ToastCloseButtonBuilder tryAgainButton() {
    return [](QWidget* parent, std::function<void()> close) -> QWidget* {
        auto* button = new QPushButton(MyString::tr("Try again"), parent);
        button->setCursor(Qt::PointingHandCursor);
        // Read when the banner builds its button, so the colour is that of the theme at that
        // moment.
        const QColor secondary = ThemeService::baseTheme().colors.secondary;
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                             " border-radius: 6px; padding: 4px 12px; font-weight: 600;"
                                             " min-height: 0px; }"
                                             "QPushButton:hover { background: rgba(%2, %3, %4, 0.12); }")
                                  .arg(secondary.name())
                                  .arg(secondary.red())
                                  .arg(secondary.green())
                                  .arg(secondary.blue()));
        QObject::connect(button, &QPushButton::clicked, button, [close] { close(); });
        return button;
    };
}

}  // namespace

AddressPicker::AddressPicker(AddressArgs args, QWidget* parent)
    : PageState(parent),
      args_(std::move(args)),
      map_(new MapView(this)),
      pin_(new MapMarkerWidget(args_.iconPicker)),
      searchBar_(new AddressSearchBar(this)),
      card_(new AddressStatusCard(this)) {
    setObjectName(QStringLiteral("AddressPicker"));
    // Lets the page itself take the keyboard focus, so that Escape can reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Start: the address the user had, and its point when it has a real one.
    currentAddress_ = args_.initialAddress;
    if (args_.initialAddress && !isPlaceholderPoint(*args_.initialAddress))
        pinPoint_ = args_.initialAddress->latlng();

    map_->setObjectName(QStringLiteral("addressMap"));
    map_->setBackgroundColor(kMapBackground);
    map_->setCamera(pinPoint_, kOpeningZoom);
    map_->addMarker(pin_, pinPoint_, true);

    // The top bar floats over the map's top edge; the card sits under the
    // map, so the map's attribution stays in view.
    auto* mapArea = new QWidget(this);
    auto* stack = new QGridLayout(mapArea);
    stack->setContentsMargins(0, 0, 0, 0);
    // Both widgets share one grid cell; the search bar is added second and so lies above the map.
    stack->addWidget(map_, 0, 0);
    stack->addWidget(searchBar_, 0, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mapArea, 1);
    layout->addWidget(card_);

    connect(map_, &MapView::ready, this, &AddressPicker::mapReady);
    connect(map_, &MapView::tapped, this, [this](LatLng point) {
        // The map was chosen over the suggestions.
        searchBar_->closeSuggestions();
        setPin(point);
        animateTo(point);
    });
    connect(map_, &MapView::markerDropped, this, [this](QWidget* marker, LatLng point) {
        if (marker != pin_) return;
        animateTo(point);
        setPin(point);
    });
    connect(searchBar_, &AddressSearchBar::chosen, this, &AddressPicker::chooseSuggestion);
    connect(searchBar_, &AddressSearchBar::backRequested, this, &AddressPicker::goBack);
    connect(card_, &AddressStatusCard::myLocationRequested, this, &AddressPicker::getLocation);
    connect(card_, &AddressStatusCard::saveRequested, this, [this] {
        // While a lookup runs, currentAddress_ may still belong to the previous point, so saving
        // waits for the result.
        const std::optional<Address> address = savableAddress();
        if (address && lookup_ != Lookup::running) close(address);
    });
    // Without a lookup the typed text becomes the address as it is typed.
    connect(searchBar_->field(), &QLineEdit::textChanged, this, [this] {
        // In the other states the typed text has no part in what can be saved, so typing needs no
        // update.
        if (lookup_ == Lookup::failed) setState();
    });
}

AddressPicker::~AddressPicker() = default;

DeviceLocationClient& AddressPicker::locationCtl() {
    // Ends with the application, before Qt's plugins are unloaded.
    static QPointer<DeviceLocationClient> client;
    if (!client) client = new DeviceLocationClient(QCoreApplication::instance());
    return *client;
}

void AddressPicker::initState() {
    PageState::initState();
    // A map that was ready before the picker was mounted still starts it.
    if (mapWasReady_) mapReady();
}

// Called by the map's signal, and again by initState if that signal came before mounting. The flag
// is therefore set before the mounted check can return.
void AddressPicker::mapReady() {
    mapWasReady_ = true;
    if (!mounted()) return;
    currentAddress_ = args_.initialAddress;
    // When the picker opens on an address with a real point, the pin already stands on it, so
    // animateTo returns at once and the address is not looked up again.
    animateTo(pinPoint_, kCloseZoom);
    if (!currentAddress_) getLocation();
    setState();
}

// Ties the typed text to the pin's present point, using it as first line and display name alike.
// Blank text gives no address, which lets savableAddress fall through to the current one.
std::optional<Address> AddressPicker::typedAddress() const {
    const QString text = searchBar_->field()->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    return Address{
        .geopoint = {pinPoint_.latitude, pinPoint_.longitude}, .firstLine = text, .display_name = text};
}

// After a failed lookup the typed text comes before currentAddress_, which a failure leaves as it
// was and which may thus belong to an earlier point. In any other state the typed text is ignored.
std::optional<Address> AddressPicker::savableAddress() const {
    if (lookup_ == Lookup::failed)
        if (std::optional<Address> typed = typedAddress()) return typed;
    if (currentAddress_ && currentAddress_->isNotEmpty()) return currentAddress_;
    return std::nullopt;
}

void AddressPicker::build() {
    AddressStatusCard::Lookup shown = AddressStatusCard::Lookup::done;
    if (lookup_ == Lookup::running) shown = AddressStatusCard::Lookup::running;
    if (lookup_ == Lookup::failed) shown = AddressStatusCard::Lookup::failed;
    const std::optional<Address> address = savableAddress();
    const QString name = address ? address->display_name.value_or(QString()) : QString();
    QString note;
    if (address && !address->lookedUp())
        note = MyString::tr(QStringLiteral("Address not looked up: it is saved as typed"));
    else if (lookup_ == Lookup::failed && !address)
        note =
            MyString::tr(QStringLiteral("The address could not be looked up: type it in the search field"));
    // The third argument is false during a lookup even if an earlier address is at hand, matching
    // the check made when a save is requested.
    card_->display(shown, name, address.has_value() && lookup_ != Lookup::running, note);
}

// Does nothing, neither lookup nor camera move, when the current address already lies at the
// point. The marker is not touched here, so callers that choose a new point also call setPin.
void AddressPicker::animateTo(LatLng point, std::optional<double> zoom, bool geocodePostion) {
    if (currentAddress_ && currentAddress_->latlng() == point) return;
    if (geocodePostion) getAddress(point);
    map_->animateTo(point, zoom);
}

void AddressPicker::getAddress(LatLng point) {
    if (!mounted()) return;
    // startLookup is evaluated as an argument, so the new generation and the running state are in
    // place before the request begins.
    run(lookUp(point, startLookup()));
}

int AddressPicker::startLookup() {
    lookup_ = Lookup::running;
    setState();
    // Raising the number outdates the lookups still under way. If a tap starts lookup 4 while 3 is
    // open, the answer to 3 finds that 3 is no longer generation_ and is dropped.
    return ++generation_;
}

QCoro::Task<> AddressPicker::lookUp(LatLng point, int generation) {
    // The page can be deleted during the wait; after it, members are reached only through this
    // guarded pointer.
    const QPointer<AddressPicker> self(this);
    std::optional<Address> found;
    // Held until the state has been updated, so that success and failure share the same checks
    // below.
    std::exception_ptr failure;
    try {
        auto lookingUp = GeoCodingService::getAddress(point);
        found = co_await std::move(lookingUp);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->mounted() && generation == self->generation_) {
        self->setState([&] {
            // An answer without an address still counts as done. Like a failure, it leaves
            // currentAddress_ unchanged.
            self->lookup_ = failure ? Lookup::failed : Lookup::done;
            if (found) self->currentAddress_ = std::move(found);
        });
    }
    // The error mark shows it; the log keeps it.
    if (failure) std::rethrow_exception(failure);
}

void AddressPicker::getIPLocation() {
    // Once a position from the IP address has been used, further failures of the device location
    // leave the pin where it is.
    if (ipLocated_ || !mounted()) return;
    run(locateByIP(startLookup()));
}

QCoro::Task<> AddressPicker::locateByIP(int generation) {
    const QPointer<AddressPicker> self(this);
    std::optional<Address> found;
    std::exception_ptr failure;
    try {
        auto locating = GeoCodingService::ip2Address();
        found = co_await std::move(locating);
    } catch (...) {
        failure = std::current_exception();
    }
    // A later lookup (a tap, a search) has taken over: the rough position
    // must not pull the pin away from the user's own choice.
    if (self && self->mounted() && generation == self->generation_) {
        // Has to come before animateTo, which may start a lookup of its own and set the state to
        // running; the other order would overwrite that.
        self->setState([&] { self->lookup_ = failure ? Lookup::failed : Lookup::done; });
        if (found) {
            const LatLng point = found->latlng();
            self->ipLocated_ = true;
            // Looked up like any other point, so that it can be saved.
            self->animateTo(point, kCloseZoom);
            self->setPin(point);
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void AddressPicker::getLocation() {
    if (!mounted()) return;
    run(locate());
}

// Goes step by step: the location service must be on, then permission granted, each requested once
// if missing, and only then is a position read. The client's own exceptions map to the same
// outcomes as its plain refusals, so a service switched off during the reading gives the same
// banner as one found off.
QCoro::Task<> AddressPicker::locate() {
    const QPointer<AddressPicker> self(this);
    DeviceLocationClient& client = locationCtl();
    // Starts as failed, so the general handler below only has to keep the error's text.
    enum class Outcome { found, serviceOff, refused, failed } outcome = Outcome::failed;
    LocationData location;
    QString failure;
    try {
        bool on = client.serviceEnabled();
        if (!on) on = client.requestService();
        if (!on) {
            outcome = Outcome::serviceOff;
        } else {
            DeviceLocationClient::PermissionStatus permission = client.hasPermission();
            if (!DeviceLocationClient::granted(permission)) permission = client.requestPermission();
            if (!DeviceLocationClient::granted(permission)) {
                outcome = Outcome::refused;
            } else {
                auto reading = client.getLocation();
                location = co_await std::move(reading);
                outcome = Outcome::found;
            }
        }
    } catch (const DeviceLocationClient::ServiceDisabled&) {
        outcome = Outcome::serviceOff;
    } catch (const DeviceLocationClient::PermissionDenied&) {
        outcome = Outcome::refused;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || !self->mounted()) co_return;
    switch (outcome) {
        case Outcome::found: {
            const LatLng point = MyLocationData::latLng(location);
            self->animateTo(point, kCloseZoom);
            self->setPin(point);
            break;
        }
        case Outcome::serviceOff:
            self->warnAndFallBack(MyString::tr("You have to enable location service"));
            break;
        case Outcome::refused:
            self->warnAndFallBack(MyString::tr("You have to grant GPS permission"));
            break;
        case Outcome::failed:
            self->getIPLocation();
            qDebug().noquote() << "The device location failed:" << failure;
            CustomBanner::showError(self, failure);
            break;
    }
}

// The fallback starts at once, without waiting for the user to react to the banner. Its button
// asks the device again, which runs the service and permission steps from the beginning.
void AddressPicker::warnAndFallBack(const QString& text) {
    getIPLocation();
    ToastOptions options;
    options.closeButtonBuilder = tryAgainButton();
    // The banner may outlast the picker, so its callback must not hold a plain pointer.
    const QPointer<AddressPicker> self(this);
    options.callbacks.onCloseButtonTap = [self](MyToastItem) {
        if (self) self->getLocation();
    };
    CustomBanner::show(this, text, ToastificationType::warning, std::move(options));
}

// Keeps the stored point and the marker together. The stored point also goes into an address made
// from typed text, so a marker moved without it would save the wrong place.
void AddressPicker::setPin(LatLng point) {
    pinPoint_ = point;
    map_->moveMarker(pin_, point);
    setState();
}

void AddressPicker::chooseSuggestion(const Address& place) {
    // The place found by name is only where to look: its own lookup gives the address.
    const LatLng point = place.latlng();
    animateTo(point);
    setPin(point);
}

void AddressPicker::goBack() {
    // The desktop's dialog keeps what was found; the full-window picker leaves it.
    close(MyBuildContext(this).desktop() ? savableAddress() : std::nullopt);
}

// Hands the address to the navigator as the route's result; an invalid variant means closed
// without one. Outside a navigator's route the call does nothing.
void AddressPicker::close(const std::optional<Address>& address) {
    Navigator* navigator = Navigator::of(this);
    PageRoute* route = navigator ? navigator->routeOf(this) : nullptr;
    if (!route) return;
    navigator->close(route, address ? QVariant::fromValue(*address) : QVariant());
}

void AddressPicker::keyPressEvent(QKeyEvent* event) {
    // Escape closes the picker with nothing, as a tap outside the dialog does.
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    PageState::keyPressEvent(event);
}
