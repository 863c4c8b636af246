/*
 * Subscribes to a stream on construction and keeps its values, errors as text, and its end for a
 * test to inspect.
 */
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/async/stream.h"
#include "engine/error_guard.h"

namespace testing {

// Everything a stream delivered to one listener, in order.
template <class T>
class StreamRecorder {
public:
    explicit StreamRecorder(const engine::Stream<T>& stream) : log_(std::make_shared<Log>()) {
        // log_ is already made, so anything delivered during listen() is kept.
        subscription_ = stream.listen(
            [log = log_](const T& v) { log->values.push_back(v); },
            [log = log_](const std::exception_ptr& e) { log->errors.push_back(engine::describeError(e)); },
            [log = log_] { log->done = true; });
    }

    const std::vector<T>& values() const { return log_->values; }
    const std::vector<QString>& errors() const { return log_->errors; }
    bool done() const { return log_->done; }
    void cancel() { subscription_.cancel(); }
    bool isActive() const { return subscription_.isActive(); }

private:
    struct Log {
        std::vector<T> values;
        std::vector<QString> errors;
        bool done = false;
    };
    // The three callbacks share ownership, so one that outlives the recorder still writes to a
    // live log.
    std::shared_ptr<Log> log_;
    engine::Subscription subscription_;
};

}  // namespace testing
