#pragma once

#include <QString>
#include <functional>

#include "routing/navigator_observer.h"

// Reports the screens the router shows by their route name: each page
// pushed or put in place of another, and the page returned to.
class ScreenViewObserver : public NavigatorObserver {
public:
    explicit ScreenViewObserver(std::function<void(const QString&)> report) : report_(std::move(report)) {}

    void didPush(PageRoute* route, PageRoute* previous) override;
    void didReplace(PageRoute* newRoute, PageRoute* oldRoute) override;
    void didPop(PageRoute* route, PageRoute* previous) override;

private:
    void send(const PageRoute* route) const;

    std::function<void(const QString&)> report_;
};
