/*
 * Shows a page as a sheet that rises from the bottom edge over a barrier, and lets the user drag
 * it down. Everything visible follows from progress_: animation and drag both go through apply,
 * which moves the content and sets the barrier's opacity. Barrier clicks, Escape and a drag far or
 * fast enough end in close, which only asks; the sheet goes when the owner answers with leave.
 * From then on closing_ stays set and blocks new drags and requests. The curve sits in the
 * animation itself, so progress_ is already eased and a new run can start straight from it.
 */
#include "routing/page_forms/modal_bottom_sheet_page.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "routing/navigator.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/page_curves.h"

namespace {

// The window over which a release's speed is measured.
constexpr quint64 kBottomSheetVelocityWindowMs = 100;
// Released with less than this part of it in sight, the sheet closes.
constexpr double kBottomSheetCloseThreshold = 0.5;

}  // namespace

QString ModalBottomSheetPage::barrierLabel() const {
    return ModalBarrier::labelFor(state());
}

std::unique_ptr<PageRoute> ModalBottomSheetPage::createRoute(Navigator& navigator) const {
    return std::make_unique<ModalBottomSheetPageRoute>(navigator,
                                                       std::make_shared<ModalBottomSheetPage>(*this));
}

ModalBottomSheetPageRoute::ModalBottomSheetPageRoute(Navigator& navigator,
                                                     std::shared_ptr<const ModalBottomSheetPage> page)
    : PageRoute(navigator, page),
      enterDuration_(page->enterDuration()),
      exitDuration_(page->exitDuration()),
      view_(new QWidget(&navigator)) {
    view_->setObjectName(QStringLiteral("page:") + page->key());
    // Takes the keyboard from the page beneath, so that Escape reaches it.
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->installEventFilter(this);
    barrier_ = new ModalBarrier(page->barrierColor(), true, page->barrierLabel(), view_);
    connect(barrier_, &ModalBarrier::dismissed, this, &ModalBottomSheetPageRoute::close);
    animation_.setEasingCurve(PageCurves::decelerate());
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });
    // Has to follow the barrier's creation: placing the content lays out the barrier too, and the
    // content, parented later, stacks above it.
    placeContent(buildContent());
}

void ModalBottomSheetPageRoute::placeContent(QWidget* content) {
    if (!content) return;
    content->setParent(view_);
    content->installEventFilter(this);
    content->show();
    layoutSheet();
}

// In a stack of 1000 by 800 the width is 640 and the height at most 450. Content asking for 300
// then stands at (180, 500), and a minimum height of 600 is itself cut to 450, so the cap wins.
// Without content or view the result is an empty rectangle.
QRect ModalBottomSheetPageRoute::sheetRect() const {
    QWidget* content = this->content();
    if (!content || !view_) return {};
    const QSize area = view_->size();
    const int width = std::min(area.width(), ModalBottomSheetPage::kMaxWidth);
    const int maxHeight = static_cast<int>(std::floor(area.height() * ModalBottomSheetPage::kMaxHeightRatio));
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // Content that asks for no height in particular takes all it may.
    if (height <= 0) height = maxHeight;
    height = std::clamp(height, std::min(content->minimumHeight(), maxHeight),
                        std::min(content->maximumHeight(), maxHeight));
    return QRect((area.width() - width) / 2, area.height() - height, width, height);
}

void ModalBottomSheetPageRoute::layoutSheet() {
    barrier_->setGeometry(view_->rect());
    if (QWidget* content = this->content()) content->setGeometry(sheetRect());
    // The geometry just set is that of the fully open sheet; this moves it back to where it stood,
    // so a resize during a transition or drag doesn't make it jump.
    apply(progress_);
}

// With a view 800 high and a sheet of 300, progress 0.5 puts the top at 650, and progress 0 puts
// it at 800, just out of sight.
void ModalBottomSheetPageRoute::apply(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    barrier_->setOpacity(progress_);
    // Only moved, never resized, while it comes and goes.
    const QRect place = sheetRect();
    if (QWidget* content = this->content())
        content->move(place.left(),
                      view_->height() - static_cast<int>(std::lround(place.height() * progress_)));
}

// Watches both the view and the content: a resized view or a content whose layout asks for a new
// size lays the sheet out again. Escape is swallowed here, so it closes no more than this sheet.
bool ModalBottomSheetPageRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Resize) layoutSheet();
    if (watched == content() && event->type() == QEvent::LayoutRequest) layoutSheet();
    if (watched != view_) return PageRoute::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Mouse events reach the view when a part of the sheet leaves them to its parents.
    return drag(event) || PageRoute::eventFilter(watched, event);
}

bool ModalBottomSheetPageRoute::drag(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const double y = mouse->position().y();
    if (type == QEvent::MouseButtonPress) {
        // No drag starts during a transition, since the animation and the pointer would both be
        // setting progress_.
        if (mouse->button() != Qt::LeftButton || closing_ || animating()) return false;
        dragging_ = true;
        dragStartY_ = y;
        dragStartProgress_ = progress_;
        dragSamples_ = {{y, mouse->timestamp()}};
        return true;
    }
    if (!dragging_) return false;
    const double height = std::max(1, sheetRect().height());
    // Positions are in the view's coordinates, so they hold steady while the sheet moves. Pulling
    // a 300 pixel sheet down by 75 from fully open gives 0.75; pulling it up further changes
    // nothing, as apply stops at 1. The minimum height of 1 avoids a division by zero.
    apply(dragStartProgress_ - (y - dragStartY_) / height);
    dragSamples_.push_back({y, mouse->timestamp()});
    const quint64 now = mouse->timestamp();
    // The sample just added always survives, so the list isn't empty at release. A pointer that
    // rested longer than the window before letting go leaves that one sample, and counts as
    // standing still.
    std::erase_if(dragSamples_,
                  [now](const DragSample& s) { return now - s.time > kBottomSheetVelocityWindowMs; });
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) endDrag();
    return true;
}

void ModalBottomSheetPageRoute::endDrag() {
    dragging_ = false;
    double velocity = 0.0;
    if (dragSamples_.size() > 1) {
        const DragSample& first = dragSamples_.front();
        const DragSample& last = dragSamples_.back();
        // Moving from 400 to 480 in 100 ms is 800 pixels per second, enough to close. Equal
        // timestamps leave the speed at 0 instead of dividing by zero.
        if (last.time > first.time)
            velocity = (last.y - first.y) * 1000.0 / static_cast<double>(last.time - first.time);
    }
    dragSamples_.clear();
    // The owner may take the route off at once.
    const QPointer<ModalBottomSheetPageRoute> self(this);
    if (velocity > kFlingVelocity || progress_ < kBottomSheetCloseThreshold) close();
    // Kept (not closed, or the owner kept it open): back into place.
    if (self && !closing_) run(1.0, enterDuration_, {});
}

void ModalBottomSheetPageRoute::close() {
    // A sheet already on its way out is not asked to close again.
    if (!closing_) requestClose();
}

void ModalBottomSheetPageRoute::enter(bool animated) {
    layoutSheet();
    view_->setFocus(Qt::OtherFocusReason);
    if (!animated) {
        apply(1.0);
        return;
    }
    apply(0.0);
    run(1.0, enterDuration_, {});
}

void ModalBottomSheetPageRoute::leave(bool animated, std::function<void()> done) {
    // Set before anything else, so that endDrag, on return from close, sees that the sheet is
    // leaving and doesn't run it back into place.
    closing_ = true;
    dragging_ = false;
    barrier_->setDismissible(false);
    if (!animated) {
        done();
        return;
    }
    run(0.0, exitDuration_, std::move(done));
}

void ModalBottomSheetPageRoute::run(double to, std::chrono::milliseconds duration,
                                    std::function<void()> done) {
    // The time is that of the whole way, shortened to the part left to go.
    const double from = progress_;
    animation_.stop();
    // Only the finished handler is replaced; the valueChanged connection made in the constructor
    // has to stay. The done of an interrupted run is dropped uncalled.
    disconnect(&animation_, &QAbstractAnimation::finished, this, nullptr);
    // An exit of 200 ms begun at progress 0.5 takes 100 ms. A sheet already in place still gets 1
    // ms, and so finishes like any other run.
    animation_.setDuration(std::max(1, static_cast<int>(duration.count() * std::abs(to - from))));
    animation_.setStartValue(from);
    animation_.setEndValue(to);
    connect(&animation_, &QAbstractAnimation::finished, this, [this, to, done = std::move(done)] {
        apply(to);
        emit transitionFinished();
        if (done) done();
    });
    animation_.start();
}
