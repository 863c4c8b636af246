#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>

#include "routing/page_name.h"
#include "routing/route_page.h"

// The plain page: its content fills the stack; it comes in with a fade, or
// slides in from a side, and goes out the same way backwards. It keeps its
// state while covered.
class DefaultPage : public RoutePage {
public:
    struct Transition {
        PageName::Transition type = PageName::Transition::fade;
        QEasingCurve curve = QEasingCurve::Linear;
        std::chrono::milliseconds duration{300};
    };

    DefaultPage(RouterState state, ContentBuilder content, Transition transition, QString contentId = {})
        : RoutePage(std::move(state), std::move(content), std::move(contentId)), transition_(transition) {}

    const Transition& transition() const { return transition_; }
    std::unique_ptr<PageRoute> createRoute(Navigator& navigator) const override;

private:
    Transition transition_;
};

class DefaultPageRoute : public PageRoute {
    Q_OBJECT
public:
    DefaultPageRoute(Navigator& navigator, std::shared_ptr<const DefaultPage> page);

    QWidget* view() override { return view_; }
    void enter(bool animated) override;
    void leave(bool animated, std::function<void()> done) override;
    bool animating() const override { return animation_.state() == QAbstractAnimation::Running; }
    // The curved value the page stands at (1 when in place).
    double progress() const { return progress_; }

protected:
    void placeContent(QWidget* content) override;

private:
    void run(double from, double to, std::function<void()> done);
    void apply(double t);

    DefaultPage::Transition transition_;
    QPointer<QWidget> view_;
    QVariantAnimation animation_;
    double progress_ = 1.0;
};
