/*
 * Shows web pages through Qt WebEngine and lets the handlers decide where the main frame may go.
 * The page installed in the view asks allows() before each such navigation and refuses it on
 * false; frames inside a page are not asked about. A link meant for a new window is caught by a
 * short-lived page and, if allowed, loaded in the same view. Progress and address changes travel
 * back to whichever handlers are set.
 */
#include "web_content_view.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// Asks the view's handlers before the main frame goes anywhere.
class GuardedWebPage : public QWebEnginePage {
public:
    GuardedWebPage(WebContentView* owner, QWebEngineView* view)
        : QWebEnginePage(view), owner_(owner), view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return !isMainFrame || owner_->allows(url);
    }

    // A new window never opens: its first link is asked like any other and,
    // when allowed, shown in this view.
    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowCatcher(this); }

private:
    class NewWindowCatcher : public QWebEnginePage {
    public:
        explicit NewWindowCatcher(GuardedWebPage* opener) : QWebEnginePage(opener), opener_(opener) {}

    protected:
        bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
            if (opener_->owner_->allows(url)) opener_->view_->load(url);
            // The catcher is done once its first link is seen. It is destroyed later, from the
            // event loop, because this call still runs inside it.
            deleteLater();
            return false;
        }

    private:
        GuardedWebPage* opener_;
    };

    WebContentView* owner_;
    QWebEngineView* view_;
};

WebContentView::WebContentView(QWidget* parent) : WebContent(parent), view_(new QWebEngineView(this)) {
    view_->setPage(new GuardedWebPage(this, view_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::loadStarted, this, [this] { reportProgress(0); });
    connect(view_, &QWebEngineView::loadProgress, this, &WebContentView::reportProgress);
    // A failed load reports 100 too, since the outcome is not looked at.
    connect(view_, &QWebEngineView::loadFinished, this, [this] { reportProgress(100); });
    connect(view_, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        if (handlers_.urlChanged) handlers_.urlChanged(url);
    });
}

void WebContentView::load(const QUrl& url) {
    view_->load(url);
}

void WebContentView::reload() {
    view_->reload();
}

QUrl WebContentView::url() const {
    return view_->url();
}

void WebContentView::reportProgress(int percent) {
    if (handlers_.progress) handlers_.progress(percent);
}

extern "C" Q_DECL_EXPORT engine::WebContent* tavokCreateWebContent(QWidget* parent) {
    return new WebContentView(parent);
}
