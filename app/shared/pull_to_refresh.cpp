/*
 * Filters the events of a scroll area's viewport and turns upward wheel steps or downward drags at
 * the top into a pull distance. setPull() limits the distance and places the ring; release() ends
 * the gesture, either on the mouse release or when the wheel timer runs out.
 */
#include "shared/pull_to_refresh.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "shared/progress_ring.h"

namespace {
constexpr int kPullRingSize = 32;
// A wheel pause this long ends the pull.
constexpr int kPullWheelPauseMs = 200;
}  // namespace

PullToRefresh::PullToRefresh(QScrollArea* area, std::function<void()> onRefresh)
    : QObject(area),
      area_(area),
      onRefresh_(std::move(onRefresh)),
      ring_(new ProgressRing(kPullRingSize, area)) {
    ring_->setObjectName(QStringLiteral("pullToRefresh"));
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ring_->setFixedSize(kPullRingSize, kPullRingSize);
    ring_->hide();
    wheelEnd_.setSingleShot(true);
    wheelEnd_.setInterval(kPullWheelPauseMs);
    connect(&wheelEnd_, &QTimer::timeout, this, &PullToRefresh::release);
    area_->viewport()->installEventFilter(this);
}

bool PullToRefresh::atTop() const {
    return area_->verticalScrollBar()->value() == area_->verticalScrollBar()->minimum();
}

void PullToRefresh::setPull(int pull) {
    pull_ = std::clamp(pull, 0, 2 * kThreshold);
    ring_->setVisible(pull_ > 0);
    if (pull_ == 0) return;
    ring_->setFraction(std::min(1.0, double(pull_) / kThreshold));
    // The ring is a child of the area, not of the viewport, hence the added offset. It moves half
    // as far as the pull and stops at 40 pixels.
    const int top = area_->viewport()->y() + std::min(pull_, kThreshold) / 2;
    ring_->move((area_->width() - kPullRingSize) / 2, top);
    ring_->raise();
}

void PullToRefresh::release() {
    // Decided before setPull(0) clears the distance.
    const bool refresh = pull_ >= kThreshold;
    dragging_ = false;
    setPull(0);
    if (refresh && onRefresh_) onRefresh_();
}

bool PullToRefresh::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // A usual wheel notch of 120 gives 30, so three notches make 90 and pass the threshold
            // of 80.
            const int up =
                wheel->pixelDelta().isNull() ? wheel->angleDelta().y() / 4 : wheel->pixelDelta().y();
            if (up <= 0 || !atTop()) {
                // Scrolling back shrinks the pull, and the event still reaches the page.
                if (pull_ > 0) setPull(pull_ + up);
                return false;
            }
            setPull(pull_ + up);
            wheelEnd_.start();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            // A drag counts only if it began with the page at its top.
            dragging_ = press->button() == Qt::LeftButton && atTop();
            pressedAt_ = press->position().toPoint();
            return false;
        }
        case QEvent::MouseMove:
            if (dragging_)
                setPull(static_cast<QMouseEvent*>(event)->position().toPoint().y() - pressedAt_.y());
            return false;
        case QEvent::MouseButtonRelease:
            if (dragging_) release();
            return false;
        default:
            return false;
    }
}
