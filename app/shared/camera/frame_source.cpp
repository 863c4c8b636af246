/*
 * Keeps the state, newest frame and torch flag for the concrete sources, storing each before its
 * signal goes out.
 */
#include "shared/camera/frame_source.h"

// The detail is renewed and the torch flag cleared even when the state stays the same and no
// stateChanged follows.
void FrameSource::setState(State state, const QString& errorDetail) {
    errorDetail_ = state == State::failed ? errorDetail : QString();
    if (state != State::running) setTorchShown(false);
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

void FrameSource::deliver(const QImage& frame) {
    if (state_ != State::running || frame.isNull()) return;
    latest_ = frame;
    emit frameArrived(frame);
}

void FrameSource::setTorchShown(bool on) {
    if (torchOn_ == on) return;
    torchOn_ = on;
    emit torchChanged(on);
}
