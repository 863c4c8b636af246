#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

#include "routing/router_state.h"

class Navigator;
class PageRoute;

// A page the router asks a page stack to show: its state (whose page key
// names it) and how to make its content. Cheap to make: the content is made
// only when the page first goes on a stack, or when its content id changes.
class RoutePage {
public:
    using ContentBuilder = std::function<QWidget*()>;

    RoutePage(RouterState state, ContentBuilder content, QString contentId = {})
        : state_(std::move(state)), content_(std::move(content)), contentId_(std::move(contentId)) {
        if (contentId_.isEmpty()) contentId_ = state_.name;
    }
    virtual ~RoutePage() = default;

    const QString& key() const { return state_.pageKey; }
    const QString& name() const { return state_.name; }
    const RouterState& state() const { return state_; }
    QWidget* buildContent() const { return content_ ? content_() : nullptr; }
    // A page that keeps its key and content id keeps its content; another id
    // on the same key makes the content anew.
    const QString& contentId() const { return contentId_; }

    // The live route that shows this page on the stack.
    virtual std::unique_ptr<PageRoute> createRoute(Navigator& navigator) const = 0;

private:
    RouterState state_;
    ContentBuilder content_;
    QString contentId_;
};

using RoutePagePtr = std::shared_ptr<const RoutePage>;

// One page as it stands on a stack: the view laid over the stack's whole
// area, holding the page's content in the page's form (plain page, dialog,
// bottom sheet, container transform), and the transitions in and out.
class PageRoute : public QObject {
    Q_OBJECT
public:
    PageRoute(Navigator& navigator, RoutePagePtr page);
    ~PageRoute() override;

    const RoutePage& page() const { return *page_; }
    const RouterState& state() const { return page_->state(); }
    Navigator& navigator() const { return navigator_; }
    QWidget* content() const { return content_; }

    // Laid over the navigator's whole area. The navigator owns it and
    // deletes it after the route has left.
    virtual QWidget* view() = 0;
    // An opaque route hides the routes beneath it once it has come in.
    virtual bool opaque() const { return true; }

    // The page of the same key, as the new location gives it.
    void update(RoutePagePtr page);

    // Plays the opening transition (or shows the route at once).
    virtual void enter(bool animated) = 0;
    // Plays the closing transition, then calls done; the navigator deletes the route then.
    virtual void leave(bool animated, std::function<void()> done) = 0;
    // True while the opening or closing transition runs.
    virtual bool animating() const { return false; }

signals:
    // The opening or closing transition has ended.
    void transitionFinished();

protected:
    // Makes the content (once); forms call it when they build their view.
    QWidget* buildContent();
    // The form puts new content where the old one stood; the old one is
    // deleted after.
    virtual void placeContent(QWidget* content) = 0;
    // Asks the navigator to close this route with the result (back action,
    // a tap on the barrier).
    void requestClose(const QVariant& result = {});

private:
    Navigator& navigator_;
    RoutePagePtr page_;
    QPointer<QWidget> content_;
};
