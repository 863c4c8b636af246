/*
 * Drives a page from mount to unmount and folds its rebuild requests into single queued builds.
 * Requests go through scheduleBuild, which queues runBuild unless one is already waiting.
 * Post-frame callbacks collect until a build has run, then go out on a zero timer.
 */
#include "mixin/page_state.h"

#include <QEvent>
#include <QTimer>

#include "engine/async/detach.h"
#include "mixin/page_lifecycle_log.h"

PageState::PageState(QWidget* parent) : QWidget(parent) {}

PageState::~PageState() = default;

void PageState::mount() {
    // A page lives once: after unmount, a later show event doesn't start it again.
    if (mounted_ || unmounted_) return;
    mounted_ = true;
    initState();
    didChangeDependencies();
    scheduleBuild();
}

void PageState::unmount() {
    if (!mounted_) return;
    // Cleared before dispose, so a setState made from there is dropped.
    mounted_ = false;
    unmounted_ = true;
    postFrameCallbacks_.clear();
    dispose();
}

void PageState::setState(const std::function<void()>& fn) {
    if (!mounted_) {
        qCDebug(pageLifecycleLog) << "setState dropped: not mounted";
        return;
    }
    if (fn) fn();
    scheduleBuild();
}

void PageState::addPostFrameCallback(std::function<void()> callback) {
    // Before mount nothing is scheduled; the callback waits for the first build.
    postFrameCallbacks_.push_back(std::move(callback));
    scheduleBuild();
}

void PageState::run(QCoro::Task<> task) {
    // The task is a parameter, not a capture, so the coroutine's frame owns it after this
    // temporary lambda is gone.
    engine::detach([](QCoro::Task<> work) -> QCoro::Task<> {
        try {
            co_await work;
        } catch (const PageGone&) {
        }
    }(std::move(task)));
}

void PageState::dispatchScroll(QWidget* scrollable, const ScrollNotification& notification) {
    for (QWidget* widget = scrollable; widget; widget = widget->parentWidget()) {
        auto* page = qobject_cast<PageState*>(widget);
        // A page that returns false lets the scroll travel on to the page around it.
        if (page && page->mounted_ && page->onScrollNotification(notification)) return;
    }
}

bool PageState::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            mount();
            break;
        case QEvent::LanguageChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
            if (mounted_) {
                dependenciesChanged_ = true;
                scheduleBuild();
            }
            break;
        case QEvent::Resize:
            // The screen classes follow the window: rebuild when it changed size.
            if (mounted_ && window()->size() != builtWindowSize_) scheduleBuild();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void PageState::scheduleBuild() {
    if (buildScheduled_ || !mounted_) return;
    buildScheduled_ = true;
    QMetaObject::invokeMethod(this, &PageState::runBuild, Qt::QueuedConnection);
}

void PageState::runBuild() {
    // Reset before build(), so a setState made during the build queues another one.
    buildScheduled_ = false;
    if (!mounted_) return;
    if (std::exchange(dependenciesChanged_, false)) didChangeDependencies();
    builtWindowSize_ = window()->size();
    build();
    ++buildCount_;
    emit built();
    if (postFrameCallbacks_.empty()) return;
    // After the layout that the build asked for has run.
    QTimer::singleShot(0, this, [this, callbacks = std::exchange(postFrameCallbacks_, {})] {
        // unmount() can't clear callbacks already moved into this timer, so they are stopped here.
        if (!mounted_) return;
        for (const auto& callback : callbacks) callback();
    });
}
