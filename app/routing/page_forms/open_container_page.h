#pragma once

#include <QPointer>
#include <QVariantAnimation>

#include "routing/page_forms/open_container_page_route_args.h"
#include "routing/page_forms/open_container_transition.h"
#include "routing/route_page.h"

// A page that grows out of the control that opened it (the container
// transform) and shrinks back into it when closed. Its arguments come as
// the navigation's extra value.
class OpenContainerPage : public RoutePage {
public:
    OpenContainerPage(RouterState state, ContentBuilder content, OpenContainerPageRouteArgs args,
                      QString contentId = {})
        : RoutePage(std::move(state), std::move(content), std::move(contentId)), args_(std::move(args)) {}

    // The container-transform page when the state's extra value holds its
    // arguments; otherwise a plain page that fades in (300 ms).
    static RoutePagePtr create(RouterState state, ContentBuilder content, QString contentId = {});

    const OpenContainerPageRouteArgs& args() const { return args_; }
    std::unique_ptr<PageRoute> createRoute(Navigator& navigator) const override;

private:
    OpenContainerPageRouteArgs args_;
};

class OpenContainerPageRoute : public PageRoute {
    Q_OBJECT
public:
    OpenContainerPageRoute(Navigator& navigator, std::shared_ptr<const OpenContainerPage> page);

    QWidget* view() override { return view_; }
    OpenContainerTransition* transition() const { return view_; }
    // Once open, it covers the whole stack.
    bool opaque() const override { return true; }
    void enter(bool animated) override;
    void leave(bool animated, std::function<void()> done) override;
    bool animating() const override { return animation_.state() == QAbstractAnimation::Running; }

    // The route's copy of the arguments: the page's own, with the default curves.
    const OpenContainerPageRouteArgs& args() const { return args_; }
    std::chrono::milliseconds transitionDuration() const { return args_.transitionDuration(); }

protected:
    void placeContent(QWidget* content) override;

private:
    // Reads where the source control stands now; a control that is gone or
    // hidden leaves the start rectangle as it was.
    void updateStartRect();
    void run(double to, std::function<void()> done);

    OpenContainerPageRouteArgs args_;
    QPointer<OpenContainerTransition> view_;
    QVariantAnimation animation_;
};
