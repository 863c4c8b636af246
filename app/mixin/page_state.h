#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <vector>

#include "mixin/scroll_notification.h"

// Thrown into a page's coroutine when it resumes after its page has left the
// screen tree: the coroutine unwinds there instead of touching the page.
class PageGone : public std::runtime_error {
public:
    PageGone() : std::runtime_error("The page has left the screen") {}
};

// The long-lived object behind one page, dialog body or panel. Its widgets are
// made once; build() brings them in line with the page's fields, so focus and
// typed text survive every rebuild.
//
// Life: mount() (or the first show) runs initState, then didChangeDependencies;
// the first build follows on the next loop turn. setState() runs its callback
// and asks for one build on the next loop turn, however often it is called.
// unmount() runs dispose; from then on nothing rebuilds the page. Whoever
// removes a page calls unmount() before deleting it; a page deleted without
// it still drops its subscriptions, which end with their owners.
class PageState : public QWidget {
    Q_OBJECT
public:
    explicit PageState(QWidget* parent = nullptr);
    ~PageState() override;

    void mount();
    void unmount();
    bool mounted() const { return mounted_; }

    // Runs fn (when given) and rebuilds once on the next loop turn. Ignored
    // once the page is no longer mounted.
    virtual void setState(const std::function<void()>& fn = {});

    // Runs once after the next build has been applied: the page has its size.
    void addPostFrameCallback(std::function<void()> callback);

    // The value of the task, or PageGone when the page left meanwhile.
    template <class T>
    QCoro::Task<T> whileMounted(QCoro::Task<T> task);
    // Lets the page's own work run on unawaited: PageGone ends it quietly,
    // other failures go to the error guard.
    void run(QCoro::Task<> task);

    // Offers a scroll of a scrollable inside the page to the page and then to
    // the pages around it, until one stops it.
    static void dispatchScroll(QWidget* scrollable, const ScrollNotification& notification);

    int buildCount() const { return buildCount_; }

signals:
    // After every build.
    void built();

protected:
    virtual void initState() {}
    // After initState, and whenever what the page inherits changes: the
    // language, the direction, the palette or font of the theme.
    virtual void didChangeDependencies() {}
    virtual void build() {}
    virtual void dispose() {}
    // True stops the notification here.
    virtual bool onScrollNotification(const ScrollNotification&) { return false; }

    bool event(QEvent* event) override;

private:
    void scheduleBuild();
    void runBuild();

    bool mounted_ = false;
    bool unmounted_ = false;
    bool buildScheduled_ = false;
    bool dependenciesChanged_ = false;
    int buildCount_ = 0;
    QSize builtWindowSize_;
    std::vector<std::function<void()>> postFrameCallbacks_;
};

template <class T>
QCoro::Task<T> PageState::whileMounted(QCoro::Task<T> task) {
    QPointer<PageState> page(this);
    const auto gone = [&page] { return !page || !page->mounted(); };
    // A failure that arrives after the page left ends its work as quietly as
    // a success does: the code handling it would touch the page.
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            T value = co_await task;
            if (gone()) throw PageGone();
            co_return value;
        }
    } catch (const PageGone&) {
        throw;
    } catch (...) {
        if (gone()) throw PageGone();
        throw;
    }
    if (gone()) throw PageGone();
}
