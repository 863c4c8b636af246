#include "routing/route_listenable.h"

#include "services/auth_service.h"
#include "services/store_service.h"

RouteListenable::RouteListenable() {
    emit changed();  // heard by nobody yet
    // A failed read changes what the guards see as much as a new value.
    const auto notify = [this](const auto&) { emit changed(); };
    user_ = AuthService::userStream().stream().listen(notify, notify);
    store_ = StoreService::store().stream().listen(notify, notify);
}

RouteListenable::~RouteListenable() {
    user_.cancel();
    store_.cancel();
}
