#include "shared/hero/hero_controller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "routing/route_page.h"
#include "shared/hero/hero.h"
#include "shared/hero/hero_flight.h"

namespace {

QWidget* heroTaggedAncestor(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (!Hero::tag(w).isEmpty()) return w;
    return nullptr;
}

bool heroWithin(const QWidget* widget, const QWidget* area) {
    return area && (widget == area || area->isAncestorOf(widget));
}

// The visible widgets bearing a non-empty tag inside the view, one per tag.
std::vector<QWidget*> heroTaggedIn(QWidget* view) {
    std::vector<QWidget*> found;
    QStringList tags;
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        const QString tag = Hero::tag(widget);
        if (tag.isEmpty() || !widget->isVisible() || tags.contains(tag)) continue;
        tags.append(tag);
        found.push_back(widget);
    }
    return found;
}

// Of the visible widgets in the window bearing the tag outside the flying
// page: the preferred one, else the first on the other page, else the first.
QWidget* heroTwinOf(const QString& tag, QWidget* flyingView, QWidget* otherView, QWidget* preferred) {
    std::vector<QWidget*> twins;
    for (QWidget* widget : flyingView->window()->findChildren<QWidget*>()) {
        if (Hero::tag(widget) == tag && widget->isVisible() && !heroWithin(widget, flyingView))
            twins.push_back(widget);
    }
    if (twins.empty()) return nullptr;
    if (preferred && std::find(twins.begin(), twins.end(), preferred) != twins.end()) return preferred;
    for (QWidget* twin : twins)
        if (heroWithin(twin, otherView)) return twin;
    return twins.front();
}

}  // namespace

HeroController::HeroController() {
    qApp->installEventFilter(this);
}

HeroController& HeroController::instance() {
    static HeroController controller;
    return controller;
}

void HeroController::didPush(PageRoute* route, PageRoute* previous) {
    flyLater(route, previous, true);
}

void HeroController::didPop(PageRoute* route, PageRoute* previous) {
    flyLater(route, previous, false);
}

void HeroController::didRemove(PageRoute* route, PageRoute* /*previous*/) {
    cameFrom_.remove(route);
}

bool HeroController::eventFilter(QObject* watched, QEvent* event) {
    // Only the first delivery: the press handed on to the parents is not spontaneous.
    if (event->type() == QEvent::MouseButtonPress && event->spontaneous() && watched->isWidgetType())
        lastPressed_ = heroTaggedAncestor(static_cast<QWidget*>(watched));
    return false;
}

void HeroController::flyLater(PageRoute* route, PageRoute* other, bool opening) {
    if (!route) return;
    landAll();
    // On the next turn: the new page is laid out by then and its transition runs.
    const PageRoute* key = route;
    QTimer::singleShot(
        0, this,
        [this, route = QPointer<PageRoute>(route), other = QPointer<PageRoute>(other), opening, key] {
            if (route) fly(route, other, opening);
            if (!opening) cameFrom_.remove(key);
        });
}

void HeroController::fly(PageRoute* route, PageRoute* other, bool opening) {
    // A page shown at once, or already gone, takes nothing along.
    if (!route->animating()) return;
    QWidget* view = route->view();
    QWidget* otherView = other ? other->view() : nullptr;
    for (QWidget* own : heroTaggedIn(view)) {
        const QString tag = Hero::tag(own);
        QWidget* preferred = opening ? lastPressed_.data() : cameFrom_.value(route).value(tag).data();
        QWidget* twin = heroTwinOf(tag, view, otherView, preferred);
        if (!twin) continue;
        auto* flight = opening ? new HeroFlight(twin, own) : new HeroFlight(own, twin);
        if (opening) cameFrom_[route].insert(tag, twin);
        flights_.emplace_back(flight);
        flight->start();
        emit launched(flight);
    }
}

void HeroController::landAll() {
    // A widget still veiled by a flight would be snapshot blank.
    for (const QPointer<HeroFlight>& flight : flights_)
        if (flight) flight->land();
    flights_.clear();
}
