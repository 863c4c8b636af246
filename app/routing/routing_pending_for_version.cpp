// Until the router lands.
#include "routing/page_name.h"
#include "routing/routing_service.h"

// Ignores the options and goes nowhere.
void PageName::goNamed(const NavigationOptions&) const {}

// Callers get no context here.
std::optional<MyBuildContext> RoutingService::currentContext() {
    return std::nullopt;
}
