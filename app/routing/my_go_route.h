#pragma once

#include <QString>
#include <memory>

#include "routing/route_tree.h"

// Shortcuts on the router's routes.
class MyGoRoute {
public:
    // A branch of a stateful shell, with a page stack of its own under the
    // key, holding the route alone.
    static StatefulShellBranch statefulShellBranch(std::shared_ptr<RouteBase> route, QString navigatorKey) {
        return StatefulShellBranch{std::move(navigatorKey), {std::move(route)}};
    }
};
