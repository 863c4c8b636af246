#include "routing/navigator.h"

#include <QResizeEvent>
#include <algorithm>
#include <map>

#include "mixin/page_state.h"
#include "routing/get_rect.h"

namespace {

struct KeptView {
    QPointer<QWidget> view;
    QPointer<QWidget> keeper;
};

// Every view that a keeper holds while no page shows it.
std::vector<KeptView>& keptViews() {
    static std::vector<KeptView> kept;
    return kept;
}

}  // namespace

Navigator::Navigator(QString key, QWidget* parent) : QWidget(parent), key_(std::move(key)) {
    setObjectName(key_);
    setProperty(GetRect::kNavigatorProperty, true);
}

Navigator::~Navigator() {
    // The views are children and go with the navigator; the routes do not.
    for (PageRoute* route : routes_) delete route;
    for (PageRoute* route : leaving_) delete route;
}

void Navigator::setPages(std::vector<RoutePagePtr> pages, bool animated) {
    const std::vector<PageRoute*> old = routes_;
    PageRoute* oldTop = top();
    std::map<QString, PageRoute*> byKey;
    for (PageRoute* route : old) byKey.emplace(route->page().key(), route);

    std::vector<PageRoute*> next;
    std::vector<PageRoute*> created;
    for (RoutePagePtr& page : pages) {
        const auto found = byKey.find(page->key());
        if (found != byKey.end() && found->second) {
            PageRoute* route = found->second;
            found->second = nullptr;
            route->update(std::move(page));
            next.push_back(route);
            continue;
        }
        std::unique_ptr<PageRoute> route = page->createRoute(*this);
        route->view()->setParent(this);
        route->view()->setGeometry(rect());
        created.push_back(route.get());
        next.push_back(route.release());
    }
    std::vector<PageRoute*> removed;
    for (PageRoute* route : old)
        if (std::find(next.begin(), next.end(), route) == next.end()) removed.push_back(route);

    routes_ = next;
    PageRoute* newTop = top();
    const bool popping = created.empty() && oldTop && oldTop != newTop;
    // The pages a popped route uncovers show before it is asked to leave, laid
    // out at the stack's current size: it may measure controls on them (the
    // container transform shrinks back into the control it grew from).
    if (popping) updateVisibility();
    // Top down, as the user sees them go.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        PageRoute* route = *it;
        const bool poppedTop = popping && route == oldTop;
        for (NavigatorObserver* observer : observers_) {
            if (popping)
                observer->didPop(route, newTop);
            else
                observer->didRemove(route, newTop);
        }
        removeRoute(route, animated && poppedTop && isVisible());
    }
    PageRoute* previous = nullptr;
    for (PageRoute* route : next) {
        if (std::find(created.begin(), created.end(), route) != created.end()) {
            for (NavigatorObserver* observer : observers_) observer->didPush(route, previous);
            const bool animateIn = animated && route == newTop && oldTop && isVisible();
            connect(route, &PageRoute::transitionFinished, this, &Navigator::updateVisibility);
            route->enter(animateIn);
        }
        previous = route;
    }
    layoutRoutes();
    updateVisibility();
    emit changed();
}

void Navigator::maybePop(const QVariant& result) {
    if (PageRoute* route = top()) close(route, result);
}

PageRoute* Navigator::routeOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this) return nullptr;
        for (PageRoute* route : routes_)
            if (route->view() == w) return route;
    }
    return nullptr;
}

Navigator* Navigator::of(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
    return nullptr;
}

void Navigator::retire(QWidget* leaving) {
    rescueKept(leaving);
    // What stays goes with the view: its pages end their work first.
    if (auto* page = qobject_cast<PageState*>(leaving)) page->unmount();
    for (PageState* page : leaving->findChildren<PageState*>()) page->unmount();
}

void Navigator::keep(QWidget* view, QWidget* keeper) {
    keptViews().push_back({view, keeper});
}

QWidget* Navigator::keeperOf(const QWidget* view) {
    for (const KeptView& k : keptViews())
        if (k.view == view) return k.keeper;
    return nullptr;
}

void Navigator::rescueKept(QWidget* leaving) {
    auto& kept = keptViews();
    kept.erase(
        std::remove_if(kept.begin(), kept.end(), [](const KeptView& k) { return !k.view || !k.keeper; }),
        kept.end());
    // Only the outermost: a kept view inside another goes along with it.
    std::vector<QWidget*> inside;
    for (const KeptView& k : kept)
        if (leaving->isAncestorOf(k.view)) inside.push_back(k.view);
    for (const KeptView& k : kept) {
        if (!leaving->isAncestorOf(k.view)) continue;
        const bool nested = std::any_of(inside.begin(), inside.end(), [&](QWidget* other) {
            return other != k.view && other->isAncestorOf(k.view);
        });
        if (!nested) k.view->setParent(k.keeper);
    }
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRoutes();
}

void Navigator::layoutRoutes() {
    for (PageRoute* route : routes_) route->view()->setGeometry(rect());
    for (PageRoute* route : leaving_) route->view()->setGeometry(rect());
    for (PageRoute* route : routes_) route->view()->raise();
    for (PageRoute* route : leaving_) route->view()->raise();
}

void Navigator::updateVisibility() {
    bool covered = false;
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        PageRoute* route = *it;
        route->view()->setVisible(!covered);
        // A route coming in or going out lets the one beneath show through.
        if (route->opaque() && !route->animating()) covered = true;
    }
}

void Navigator::removeRoute(PageRoute* route, bool animated) {
    leaving_.push_back(route);
    route->view()->raise();
    QPointer<Navigator> self(this);
    route->leave(animated, [self, route] {
        if (!self) return;
        auto& leaving = self->leaving_;
        leaving.erase(std::remove(leaving.begin(), leaving.end(), route), leaving.end());
        retire(route->view());
        // Later: the route may be closing from inside an event of its own view.
        route->view()->hide();
        route->view()->deleteLater();
        route->deleteLater();
        self->updateVisibility();
    });
}
