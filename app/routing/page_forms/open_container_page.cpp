/*
 * Opens a page out of the rectangle of the control that led to it, and closes it back into that
 * rectangle. The create function picks the form: with fitting arguments in the state's extra value
 * it is the container page, otherwise a fading one. The route reads the source rectangle before it
 * moves, then run animates a progress value that the transition widget draws. Each run starts from
 * the progress the widget shows at that moment.
 */
#include "routing/page_forms/open_container_page.h"

#include <algorithm>
#include <cmath>

#include "routing/get_rect.h"
#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_forms/page_curves.h"

RoutePagePtr OpenContainerPage::create(RouterState state, ContentBuilder content, QString contentId) {
    // The arguments are copied out of the extra value first, because state is moved into the page
    // afterwards.
    if (std::optional<OpenContainerPageRouteArgs> args = OpenContainerPageRouteArgs::fromVariant(state.extra))
        return std::make_shared<OpenContainerPage>(std::move(state), std::move(content), std::move(*args),
                                                   std::move(contentId));
    DefaultPage::Transition fade;
    fade.type = PageName::Transition::fade;
    fade.curve = PageCurves::easeInOutBack();
    fade.duration = std::chrono::milliseconds(300);
    return std::make_shared<DefaultPage>(std::move(state), std::move(content), fade, std::move(contentId));
}

std::unique_ptr<PageRoute> OpenContainerPage::createRoute(Navigator& navigator) const {
    return std::make_unique<OpenContainerPageRoute>(navigator, std::make_shared<OpenContainerPage>(*this));
}

// The view is built from args_, so args_ must stay declared before view_.
OpenContainerPageRoute::OpenContainerPageRoute(Navigator& navigator,
                                               std::shared_ptr<const OpenContainerPage> page)
    : PageRoute(navigator, page),
      args_(page->args().copyWith(page->args().middleColor())),
      view_(new OpenContainerTransition(args_, &navigator)) {
    view_->setObjectName(QStringLiteral("page:") + page->key());
    view_->setContent(buildContent());
    // The direction isn't stored: a run whose end value lies above its start value is an opening
    // one.
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        view_->setProgress(value.toDouble(),
                           animation_.endValue().toDouble() > animation_.startValue().toDouble());
    });
}

void OpenContainerPageRoute::placeContent(QWidget* content) {
    view_->setContent(content);
}

void OpenContainerPageRoute::updateStartRect() {
    const QWidget* source = args_.overrideKey();
    if (!source || !source->isVisible()) return;
    view_->setStartRect(GetRect::fromContext(source, &navigator()));
}

void OpenContainerPageRoute::enter(bool animated) {
    // Comes before any progress is set, so the first picture already starts from the control's
    // present place.
    updateStartRect();
    if (!animated) {
        view_->setProgress(1.0, true);
        view_->endTransition();
        return;
    }
    view_->setProgress(0.0, true);
    run(1.0, {});
}

void OpenContainerPageRoute::leave(bool animated, std::function<void()> done) {
    // The source may have moved since the page opened (a resized window).
    updateStartRect();
    if (!animated) {
        done();
        return;
    }
    run(0.0, std::move(done));
}

void OpenContainerPageRoute::run(double to, std::function<void()> done) {
    // A transition that turns back midway takes only the time of the way back.
    const double from = view_->progress();
    const auto full = static_cast<double>(args_.transitionDuration().count());
    animation_.stop();
    // A run that is cut short never reaches its finished handler, so beginTransition may be called
    // twice before one endTransition.
    disconnect(&animation_, &QAbstractAnimation::finished, this, nullptr);
    // With a transition of 400 ms, closing from progress 0.25 takes 100 ms; the least is 1 ms.
    animation_.setDuration(std::max(1, static_cast<int>(full * std::abs(to - from))));
    animation_.setStartValue(from);
    animation_.setEndValue(to);
    view_->setProgress(from, to > from);
    view_->beginTransition();
    connect(&animation_, &QAbstractAnimation::finished, this, [this, to, done = std::move(done)] {
        view_->setProgress(to, to > 0.0);
        view_->endTransition();
        emit transitionFinished();
        if (done) done();
    });
    animation_.start();
}
