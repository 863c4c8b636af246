/*
 * Runs the builder once while constructing, then on each timeout until the duration is reached.
 */
#include "shared/timer_builder.h"

#include <QVBoxLayout>

TimerBuilder::TimerBuilder(QWidget* content, std::chrono::milliseconds interval,
                           std::chrono::milliseconds duration, Builder builder, QWidget* parent)
    : QWidget(parent),
      content_(content),
      interval_(interval),
      duration_(duration),
      builder_(std::move(builder)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    // A countdown the user reads must not run early.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_);
    connect(&timer_, &QTimer::timeout, this, &TimerBuilder::onTick);
    builder_(MyBuildContext(this), tick_);
    timer_.start();
}

void TimerBuilder::onTick() {
    ++tick_;
    // Stopped before the builder runs, so running() is already false in the last call. With an
    // interval of 1000 ms and a duration of 2500 ms, that is tick 3.
    if (tick_ * interval_ >= duration_) timer_.stop();
    builder_(MyBuildContext(this), tick_);
}
