#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <map>
#include <optional>

#include "routing/navigator_observer.h"
#include "routing/page_name.h"
#include "routing/route_locator.h"

// Hears the router's page stacks: keeps the last pages shown (newest last,
// at most twenty) and tells route-aware pages when their route is pushed,
// popped, covered and uncovered.
class MyRouteObserver : public QObject, public NavigatorObserver {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 20;

    const QList<PageName>& history() const { return history_; }
    std::optional<PageName> last() const;
    // Marks the page as shown, as a push would.
    void force(PageName page);

    // A new subscriber hears didPush at once; subscribing again changes nothing.
    void subscribe(RouteAware* aware, const QString& routeKey);
    void unsubscribe(RouteAware* aware);

    void didPush(PageRoute* route, PageRoute* previous) override;
    void didPop(PageRoute* route, PageRoute* previous) override;

signals:
    // After every change of the history.
    void changed();

private:
    void append(PageName page);
    void notify(const PageRoute* route, void (RouteAware::*event)());

    QList<PageName> history_;
    std::map<QString, QSet<RouteAware*>> subscribers_;
};
