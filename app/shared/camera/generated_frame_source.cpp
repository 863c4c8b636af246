/*
 * Plays handed-in frames through deliver(), either singly by push() or from a timer that calls
 * next().
 */
#include "shared/camera/generated_frame_source.h"

GeneratedFrameSource::GeneratedFrameSource(QObject* parent) : FrameSource(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GeneratedFrameSource::next);
}

void GeneratedFrameSource::start() {
    ++starts_;
    setState(State::starting);
    if (!holdStart_) finishStart();
}

// Running is set before the timer starts because deliver() drops frames in any other state.
void GeneratedFrameSource::finishStart() {
    if (state() != State::starting) return;
    setState(State::running);
    if (!frames_.isEmpty()) timer_.start();
}

void GeneratedFrameSource::failStart(const QString& detail) {
    if (state() != State::starting) return;
    setState(State::failed, detail);
}

void GeneratedFrameSource::stop() {
    ++stops_;
    timer_.stop();
    setState(State::stopped);
}

void GeneratedFrameSource::push(const QImage& frame) {
    deliver(frame);
}

// While running, the first frame shows at once and the timer then starts a full interval;
// otherwise finishStart() starts the timer.
void GeneratedFrameSource::loop(const QList<QImage>& frames, std::chrono::milliseconds interval) {
    frames_ = frames;
    position_ = 0;
    timer_.setInterval(interval);
    if (frames_.isEmpty()) {
        timer_.stop();
    } else if (state() == State::running) {
        next();
        timer_.start();
    }
}

// Three frames go by as 0, 1, 2, 0. stop() leaves the position, so a restart goes on from there.
void GeneratedFrameSource::next() {
    if (frames_.isEmpty()) return;
    deliver(frames_.at(position_));
    position_ = (position_ + 1) % frames_.size();
}
