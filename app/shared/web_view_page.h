#pragma once

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include "engine/async/subscription.h"
#include "engine/async/value_subject.h"
#include "engine/web_content.h"
#include "routing/router_state.h"

class LineProgressIndicator;

// Shows a page of the product's web site under an app bar with its title,
// share and reload, and a thin loading line. Links elsewhere, at the start
// or followed from a page, open in the system's browser instead.
class WebViewPage : public QWidget, public RoutedContent {
    Q_OBJECT
public:
    WebViewPage(const RouterState& state, const QString& pageKey);

    void didUpdateRouterState(const RouterState& state) override;

    // "title" / "url" of the route's extra map, else of the link's query.
    static QString routeValue(const RouterState& state, const QString& key);
    // Only the product's own web pages show here.
    static bool showsHere(const QUrl& url);

    const QString& pageKey() const { return pageKey_; }
    QString title() const { return title_->text(); }
    // The view's link now; the start link until the view exists.
    QUrl currentUrl() const;
    // The view, made when the first link of the site is shown.
    engine::WebContent* content() const { return content_; }
    LineProgressIndicator* progressIndicator() const { return indicator_; }

    void share();
    void reload();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeAppBar();
    void paintAppBar();
    void open(const QUrl& url);
    bool allowNavigation(const QUrl& url);
    void ensureContent();

    QString pageKey_;
    QUrl link_;
    QWidget* appBar_;
    QLabel* title_;
    QToolButton* shareButton_;
    QToolButton* reloadButton_;
    LineProgressIndicator* indicator_;
    QLabel* unavailable_;
    QPointer<engine::WebContent> content_;
    engine::ValueSubject<int> progress_;
    engine::Subscription progressSubscription_;
};
