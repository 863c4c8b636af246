#pragma once

class PageRoute;

// Hears the routes coming and going on the router's page stacks.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(PageRoute* /*route*/, PageRoute* /*previous*/) {}
    virtual void didPop(PageRoute* /*route*/, PageRoute* /*previous*/) {}
    virtual void didRemove(PageRoute* /*route*/, PageRoute* /*previous*/) {}
    virtual void didReplace(PageRoute* /*newRoute*/, PageRoute* /*oldRoute*/) {}
};
