/*
 * Draws a border over a child widget and moves it with one animation used in two ways. With a
 * segment length it loops from 0 to 1 without end; without one it runs once from the shown value
 * to the border's new progress. setBorder switches between the two, and each frame passes through
 * showProgress, which stores value_ and hands the overlay a new painter.
 */
#include "shared/borders/animated_border.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "shared/borders/progress_border_view.h"

AnimatedBorder::AnimatedBorder(QWidget* child, std::chrono::milliseconds duration,
                               const ProgressBorder& border, QWidget* parent)
    : QWidget(parent),
      child_(child),
      overlay_(new ProgressBorderView(this)),
      controller_(new QVariantAnimation(this)),
      border_(border),
      duration_(duration),
      value_(border.progress()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    overlay_->raise();

    // The progress follows the animation's raw value: the turn runs at an even speed.
    controller_->setEasingCurve(QEasingCurve::Linear);
    controller_->setDuration(int(duration.count()));
    connect(controller_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showProgress(value.toDouble()); });
    showProgress(value_);
    if (border.segmentLength()) repeat();
}

void AnimatedBorder::setDuration(std::chrono::milliseconds duration) {
    if (duration == duration_) return;
    duration_ = duration;
    // A running turn keeps its place along the outline at the new speed.
    const qreal at =
        controller_->duration() > 0 ? qreal(controller_->currentTime()) / controller_->duration() : 0;
    const bool running = controller_->state() == QAbstractAnimation::Running;
    controller_->setDuration(int(duration.count()));
    // The share was taken before setDuration, as it needs the old length: 250 of 1000 ms is 0.25,
    // which becomes 500 of 2000 ms. Only the endless turn has a negative loop count, so a single
    // run to a target is not moved here.
    if (running && controller_->loopCount() < 0) controller_->setCurrentTime(int(at * duration.count()));
}

void AnimatedBorder::setBorder(const ProgressBorder& border) {
    const ProgressBorder old = border_;
    border_ = border;
    if (old.segmentLength() != border.segmentLength()) {
        if (!border.segmentLength()) {
            controller_->stop();
            jumpTo(border.progress());
        } else {
            jumpTo(border.progress());
            repeat();
        }
    }
    // If the segment length has just been removed, jumpTo has already put value_ on the target,
    // and animateTo returns without starting a run.
    if (border.progress() != old.progress() && !border.segmentLength()) animateTo(border.progress());
    // Shown again even when the progress is the same, since other parts of the border may differ.
    showProgress(value_);
}

void AnimatedBorder::jumpTo(qreal value) {
    value_ = value;
}

void AnimatedBorder::repeat() {
    // Round and round from 0 to 1, the first turn starting where the value stands.
    const qreal from = value_;
    // value_ was saved first because restarting can report 0 through showProgress and overwrite
    // it. From 0.4 with 1000 ms, the turn is then moved on to 400 ms.
    controller_->stop();
    controller_->setStartValue(0.0);
    controller_->setEndValue(1.0);
    controller_->setLoopCount(-1);
    controller_->start();
    controller_->setCurrentTime(int(from * controller_->duration()));
}

void AnimatedBorder::animateTo(qreal target) {
    controller_->stop();
    // Already there, so no run is started that would spend the whole duration without moving.
    if (value_ == target) return;
    controller_->setStartValue(value_);
    controller_->setEndValue(target);
    controller_->setLoopCount(1);
    controller_->start();
}

void AnimatedBorder::showProgress(qreal value) {
    value_ = value;
    overlay_->setPainter(ProgressBorderPainter(shownBorder()));
}

// The overlay is not in the layout, so it has to be given the full area by hand and kept above the
// child.
void AnimatedBorder::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    overlay_->raise();
}

void AnimatedBorder::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) overlay_->update();
}
