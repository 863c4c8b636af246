#pragma once

#include <QNetworkAccessManager>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/async/subscription.h"
#include "interceptors/http_client.h"
#include "services/app_model_services.h"
#include "services/geo/request_throttle.h"

class CloudFunctionsMiddleware;
class ImageCache;
class KeepScreenAwake;
class MeasurementProtocolClient;
class RemoteConfigServiceWin;
struct CurrentStoreState;
struct SignedInUserState;
struct StaffState;

// Everything the services keep while the app runs, in one object: the app
// makes it at start and destroys it at its end, each test case makes its own.
// The services' static functions reach it through current(); none of them
// keeps state anywhere else. Parts that need the platform plugins or the
// local settings are made at their first use, as before; all parts are
// destroyed with the context, in the reverse order of the members below.
class AppServices {
public:
    // Becomes the current context; a second one while this lives is a logic error.
    AppServices();
    // Ends the services' listeners (theirs receive their end) and every part.
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Throws std::logic_error when no context exists: no service makes
    // state of its own behind the app's back.
    static AppServices& current();
    static bool exists();

    // The transport of the outside web services.
    QNetworkAccessManager& network() { return network_; }
    // The pictures of network links, on disk and in memory.
    ImageCache& imageCache();
    // The client that carries the user's token, and the two bases of the
    // cloud-function clients (plain and with the token).
    HttpClient& authClient() { return authClient_; }
    HttpClient& mustSendClient() { return mustSendClient_; }
    HttpClient& authMustSendClient() { return authMustSendClient_; }
    // The messaging service's client, on the address known at its first use.
    HttpClient& smsClient();
    CloudFunctionsMiddleware& functions();
    RemoteConfigServiceWin& remoteConfig();
    // Spaces the requests to the geocoder, shared by all its clients.
    RequestThrottle& nominatimThrottle() { return nominatimThrottle_; }
    // The analytics client once it took the launch event; null while inactive.
    std::shared_ptr<MeasurementProtocolClient>& analyticsClient() { return analyticsClient_; }

    SignedInUserState& signedInUser();
    CurrentStoreState& currentStore();
    StaffState& staff();
    AppModelServices& modelServices() { return modelServices_; }
    // The feed of the links that reach the running app.
    engine::Subscription& laterLinks() { return laterLinks_; }
    // The screen saver's hold on the session bus, released when the services end.
    KeepScreenAwake& keepScreenAwake();

    // A part the widget half keeps while the services run (the theme, the
    // printing, the map tiles), one per type: made by make, which returns a
    // std::shared_ptr<Part>, at its first use, and ended before the services'
    // own parts, the latest made first.
    template <class Part, class Make>
    Part& part(Make make) {
        const std::type_index type(typeid(Part));
        for (const HeldPart& held : parts_)
            if (held.type == type) return *static_cast<Part*>(held.part.get());
        std::shared_ptr<Part> made = make();
        Part& kept = *made;
        parts_.push_back({type, std::move(made)});
        return kept;
    }

private:
    // The network outlives the HTTP clients; the clients outlive the parts
    // made on them; the store's state outlives the staff watched through it,
    // and the signed-in user's state outlives both.
    QNetworkAccessManager network_;
    std::unique_ptr<ImageCache> imageCache_;
    HttpClient authClient_;
    HttpClient mustSendClient_;
    HttpClient authMustSendClient_;
    std::unique_ptr<HttpClient> smsClient_;
    std::unique_ptr<CloudFunctionsMiddleware> functions_;
    std::unique_ptr<RemoteConfigServiceWin> remoteConfig_;
    RequestThrottle nominatimThrottle_;
    std::shared_ptr<MeasurementProtocolClient> analyticsClient_;
    std::unique_ptr<SignedInUserState> signedInUser_;
    std::unique_ptr<CurrentStoreState> currentStore_;
    std::unique_ptr<StaffState> staff_;
    AppModelServices modelServices_;
    engine::Subscription laterLinks_;
    std::unique_ptr<KeepScreenAwake> keepScreenAwake_;

    struct HeldPart {
        std::type_index type;
        std::shared_ptr<void> part;
    };
    std::vector<HeldPart> parts_;
};
