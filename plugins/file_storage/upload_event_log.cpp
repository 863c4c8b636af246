#include "plugins/file_storage/upload_event_log.h"

#include "engine/async/ui_loop.h"

namespace plugins {

void UploadEventLog::add(const engine::UploadEvent& event) {
    if (ended_) return;
    events_.push_back(event);
    // A listener may cancel while it is told, which changes the list.
    for (const auto& sink : std::vector(sinks_)) sink->data(event);
}

void UploadEventLog::fail(const std::exception_ptr& error) {
    if (ended_) return;
    error_ = error;
    finish();
}

void UploadEventLog::finish() {
    if (ended_) return;
    ended_ = true;
    for (const auto& sink : std::exchange(sinks_, {})) end(*sink);
}

engine::Stream<engine::UploadEvent> UploadEventLog::stream() {
    return engine::Stream<engine::UploadEvent>(
        [self = shared_from_this()](const engine::SinkPtr<engine::UploadEvent>& sink) {
            self->attach(sink);
        });
}

void UploadEventLog::attach(const engine::SinkPtr<engine::UploadEvent>& sink) {
    // The past events and the joining happen in one later event of the loop,
    // so nothing is missed or told twice in between.
    engine::postToUiLoop([self = shared_from_this(), sink] {
        if (!sink->active()) return;
        for (const engine::UploadEvent& event : self->events_) sink->data(event);
        if (self->ended_) return self->end(*sink);
        if (!sink->active()) return;
        self->sinks_.push_back(sink);
        sink->onEnd([weak = std::weak_ptr(self), raw = sink.get()] {
            if (const auto log = weak.lock())
                std::erase_if(log->sinks_, [raw](const auto& listed) { return listed.get() == raw; });
        });
    });
}

void UploadEventLog::end(engine::Sink<engine::UploadEvent>& sink) const {
    if (error_) sink.error(error_);
    sink.done();
}

}  // namespace plugins
