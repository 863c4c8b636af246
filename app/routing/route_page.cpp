/*
 * Keeps a live route's content in step with its page: built once on demand, then kept or replaced
 * on update.
 */
#include "routing/route_page.h"

#include "routing/navigator.h"

PageRoute::PageRoute(Navigator& navigator, RoutePagePtr page)
    : navigator_(navigator), page_(std::move(page)) {}

PageRoute::~PageRoute() = default;

QWidget* PageRoute::buildContent() {
    if (!content_) content_ = page_->buildContent();
    return content_;
}

void PageRoute::update(RoutePagePtr page) {
    const bool sameContent = page->contentId() == page_->contentId();
    page_ = std::move(page);
    if (!content_) return;
    if (sameContent) {
        if (auto* routed = dynamic_cast<RoutedContent*>(content_.data()))
            routed->didUpdateRouterState(page_->state());
        return;
    }
    // The new content is placed before the old is deleted, so the form is never left holding a
    // dead widget. QPointer turns null if placeContent already deleted the old one.
    QPointer<QWidget> old = content_;
    content_ = page_->buildContent();
    placeContent(content_);
    if (old) {
        Navigator::retire(old);
        delete old;
    }
}

void PageRoute::requestClose(const QVariant& result) {
    navigator_.close(this, result);
}
