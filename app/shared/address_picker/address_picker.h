#pragma once

#include <qcoro/qcorotask.h>
#include <QVariant>
#include <functional>
#include <optional>

#include "mixin/my_build_context.h"
#include "mixin/page_state.h"
#include "models/address.h"
#include "models/lat_lng.h"
#include "routing/router_state.h"
#include "shared/address_picker/address_args.h"

class AddressSearchBar;
class AddressStatusCard;
class DeviceLocationClient;
class MapMarkerWidget;
class MapView;

// Chooses an address on a map: by a tap on the map, by dragging the pin, by
// a place searched by name, or from the computer's or the network's
// position. Every new point is looked up, and "Save" closes the picker's
// route with the address found. Only the lookup started last may change the
// address or show in the status row: an older answer that arrives late is
// dropped. Where no lookup can be made (offline, the geocoder unreachable),
// the text typed in the search field at the pin is the address, marked as
// not looked up, so that a form can still be completed.
class AddressPicker : public PageState {
    Q_OBJECT
public:
    // Builds the closed form field, given the action that opens the picker.
    using FieldBuilder = std::function<QWidget*(const MyBuildContext& context, std::function<void()> open)>;
    // Handed the address the picker closed with, or nothing.
    using OnChanged = std::function<void(std::optional<Address>)>;

    // Where the pin starts without an address of its own.
    static constexpr LatLng kDefaultPoint{33.3675560790354, 6.851683284051655};
    static constexpr double kOpeningZoom = 13;
    static constexpr double kCloseZoom = 16;

    explicit AddressPicker(AddressArgs args, QWidget* parent = nullptr);
    ~AddressPicker() override;

    // The form's field that opens the picker: on a desktop-size window as a
    // dialog page, elsewhere grown out of the field over the whole window.
    // The change callback gets what the picker closed with, while the field
    // is still there.
    static QWidget* build(FieldBuilder builder, const MyBuildContext& context,
                          std::optional<Address> initialAddress, OnChanged onChanged,
                          AppIcons::Name iconPicker = AppIcons::Name::locationOn);
    // The content of the addressPicker route: its extra value must hold the
    // arguments; a route reached without them (a link) opens with no address.
    static QWidget* dialog(const MyBuildContext& context, const RouterState& state);
    // The computer's location client, shared by every picker.
    static DeviceLocationClient& locationCtl();

    // Moves the camera to the point over 500 ms (at the zoom when given) and,
    // with geocodePostion, looks the point up. Nothing at all when the
    // current address already lies there.
    void animateTo(LatLng point, std::optional<double> zoom = std::nullopt, bool geocodePostion = true);
    // Looks the point up; its address becomes the current one unless a later lookup started.
    void getAddress(LatLng point);
    // The computer's position, or the network's when it cannot be had.
    void getLocation();
    // The network's rough position, once per picker: it moves the pin there
    // and looks that point up.
    void getIPLocation();

    // What the status row and "Save" watch: the last lookup started.
    enum class Lookup { done, running, failed };
    Lookup lookup() const { return lookup_; }
    const AddressArgs& args() const { return args_; }
    const std::optional<Address>& currentAddress() const { return currentAddress_; }
    // What "Save" closes with: after a failed lookup the typed address when
    // there is typed text, else the current address; never the placeholder.
    std::optional<Address> savableAddress() const;
    // The search field's text at the pin, not looked up; none without text.
    std::optional<Address> typedAddress() const;
    LatLng pinPoint() const { return pinPoint_; }
    bool ipLocated() const { return ipLocated_; }

    MapView* map() const { return map_; }
    MapMarkerWidget* pin() const { return pin_; }
    AddressSearchBar* searchBar() const { return searchBar_; }
    AddressStatusCard* statusCard() const { return card_; }

protected:
    void initState() override;
    void build() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mapReady();
    void setPin(LatLng point);
    void chooseSuggestion(const Address& place);
    void goBack();
    // Closes the route the picker stands on with the address, or with nothing.
    void close(const std::optional<Address>& address);
    // The next lookup's number; it becomes the running one.
    int startLookup();
    QCoro::Task<> lookUp(LatLng point, int generation);
    QCoro::Task<> locateByIP(int generation);
    QCoro::Task<> locate();
    void warnAndFallBack(const QString& text);

    AddressArgs args_;
    std::optional<Address> currentAddress_;
    LatLng pinPoint_ = kDefaultPoint;
    Lookup lookup_ = Lookup::done;
    int generation_ = 0;
    bool ipLocated_ = false;
    bool mapWasReady_ = false;

    MapView* map_;
    MapMarkerWidget* pin_;
    AddressSearchBar* searchBar_;
    AddressStatusCard* card_;
};
