#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "routing/navigator_observer.h"
#include "routing/route_page.h"

// A page stack: the routes of its pages laid over each other, bottom first.
// The top route and those under it up to the first opaque one show; the
// others stay, hidden, with their state. Marked as a navigator for the
// controls that place overlays relative to it.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QString key, QWidget* parent = nullptr);
    ~Navigator() override;

    const QString& key() const { return key_; }

    // Brings the stack in line with the pages: a route whose page key stays
    // keeps its view, the new ones come in on top, the ones gone leave.
    void setPages(std::vector<RoutePagePtr> pages, bool animated = true);
    const std::vector<PageRoute*>& routes() const { return routes_; }
    PageRoute* top() const { return routes_.empty() ? nullptr : routes_.back(); }
    bool canPop() const { return routes_.size() > 1; }

    // Asks the owner to close the route with the result: the back action, a
    // tap on a dialog's barrier. The owner answers with new pages.
    std::function<void(PageRoute*, const QVariant&)> onPopPage;
    void maybePop(const QVariant& result = {});

    // Observers hear every route coming and going, in the order added.
    void setObservers(std::vector<NavigatorObserver*> observers) { observers_ = std::move(observers); }

    // The route whose view holds the widget.
    PageRoute* routeOf(const QWidget* widget) const;
    // The navigator that holds the widget, nearest first.
    static Navigator* of(const QWidget* widget);

    // A view that lives longer than the pages that show it (a nested page
    // stack, the branches of a shell): while no page shows it, the keeper
    // holds it, so it never goes with the page that showed it.
    static void keep(QWidget* view, QWidget* keeper);
    // Hands every kept view inside the widget about to be deleted back to its keeper.
    static void rescueKept(QWidget* leaving);
    // Before a view is deleted: kept views go back to their keepers, and the
    // pages left in it are unmounted.
    static void retire(QWidget* leaving);
    // The keeper of a kept view; null for another.
    static QWidget* keeperOf(const QWidget* view);

    void close(PageRoute* route, const QVariant& result) {
        if (onPopPage) onPopPage(route, result);
    }

signals:
    // After every change of the stack.
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRoutes();
    void updateVisibility();
    void removeRoute(PageRoute* route, bool animated);

    QString key_;
    std::vector<PageRoute*> routes_;
    std::vector<PageRoute*> leaving_;
    std::vector<NavigatorObserver*> observers_;
};
