#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "engine/async/stream.h"
#include "engine/plugins/file_storage_plugin.h"

namespace plugins {

// The events of one upload, kept until it ends, so that a listener who starts
// late still sees the whole upload from its first event. The upload runs
// whether or not anyone listens. Used on the UI thread only.
class UploadEventLog : public std::enable_shared_from_this<UploadEventLog> {
public:
    // Once the upload has ended, by its last event or its error, nothing more is told.
    void add(const engine::UploadEvent& event);
    // Ends the upload with its error.
    void fail(const std::exception_ptr& error);
    void finish();
    bool ended() const { return ended_; }

    engine::Stream<engine::UploadEvent> stream();

private:
    void attach(const engine::SinkPtr<engine::UploadEvent>& sink);
    void end(engine::Sink<engine::UploadEvent>& sink) const;

    std::vector<engine::UploadEvent> events_;
    std::exception_ptr error_;
    bool ended_ = false;
    std::vector<engine::SinkPtr<engine::UploadEvent>> sinks_;
};

}  // namespace plugins
