#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "routing/routing_service.h"

namespace testing {

// The app's router made afresh at the location, filling a shown window of
// the width (desktop-wide unless told). The window ends before the router.
inline std::unique_ptr<QWidget> showAppRouter(std::unique_ptr<QWidget>& window, const QString& location,
                                              int width = 1400) {
    window.reset();
    RoutingService::reset();
    GoRouter& router = RoutingService::createRoute(location);
    auto shown = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(shown.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.rootNavigator());
    shown->resize(width, 900);
    shown->show();
    return shown;
}

}  // namespace testing
