/*
 * Shows a page as one widget that fades or slides in and goes out the same way backwards. The page
 * makes a route holding its own copy of the page; the route builds the view, and enter and leave
 * drive it through run, whose animation feeds apply. The animation carries plain linear time and
 * apply puts the curve on it, so a turn halfway can start from the animation's own value.
 */
#include "routing/page_forms/default_page.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <algorithm>

#include "routing/navigator.h"

std::unique_ptr<PageRoute> DefaultPage::createRoute(Navigator& navigator) const {
    return std::make_unique<DefaultPageRoute>(navigator, std::make_shared<DefaultPage>(*this));
}

DefaultPageRoute::DefaultPageRoute(Navigator& navigator, std::shared_ptr<const DefaultPage> page)
    : PageRoute(navigator, page), transition_(page->transition()), view_(new QWidget(&navigator)) {
    view_->setObjectName(QStringLiteral("page:") + page->key());
    view_->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content = buildContent()) layout->addWidget(content);
}

void DefaultPageRoute::placeContent(QWidget* content) {
    if (content) view_->layout()->addWidget(content);
}

void DefaultPageRoute::enter(bool animated) {
    if (!animated) {
        apply(1.0);
        return;
    }
    run(0.0, 1.0, {});
}

void DefaultPageRoute::leave(bool animated, std::function<void()> done) {
    if (!animated) {
        done();
        return;
    }
    run(1.0, 0.0, std::move(done));
}

// Time is shared out by distance: with 300 ms for the whole way, a page turned back at 0.4 leaves
// in 120 ms.
void DefaultPageRoute::run(double from, double to, std::function<void()> done) {
    // Turned back halfway: go back from where the page stands, in the time left.
    if (animation_.state() == QAbstractAnimation::Running) from = animation_.currentValue().toDouble();
    const double share = std::abs(to - from);
    animation_.stop();
    // Drops the handlers of the run before, so a leave that is turned back never calls its done.
    animation_.disconnect(this, nullptr);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { apply(v.toDouble()); });
    animation_.setDuration(static_cast<int>(share * transition_.duration.count()));
    animation_.setStartValue(from);
    animation_.setEndValue(to);
    connect(&animation_, &QAbstractAnimation::finished, this, [this, done = std::move(done)] {
        apply(animation_.endValue().toDouble());
        emit transitionFinished();
        if (done) done();
    });
    apply(from);
    animation_.start();
}

void DefaultPageRoute::apply(double t) {
    // The curve overshoots; the fade holds at its ends, the slide carries
    // the page a little past its place and back.
    progress_ = transition_.curve.valueForProgress(std::clamp(t, 0.0, 1.0));
    if (!view_) return;
    if (transition_.type == PageName::Transition::fade) {
        const double opacity = std::clamp(progress_, 0.0, 1.0);
        if (opacity >= 1.0) {
            // At full opacity the effect is taken off, which also deletes it; the next fade below
            // 1 makes a new one.
            view_->setGraphicsEffect(nullptr);
            return;
        }
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view_->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(view_);
            view_->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
        return;
    }
    const int width = view_->width();
    const int sign = transition_.type == PageName::Transition::slideFromLeft ? -1 : 1;
    // On a view 400 wide, progress 0.25 puts the page at x = 300 from the right or -300 from the
    // left; an overshoot to 1.25 from the right gives -100.
    view_->move(static_cast<int>(sign * (1.0 - progress_) * width), 0);
}
