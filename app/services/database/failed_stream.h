#pragma once

#include <exception>

#include "engine/async/stream.h"
#include "engine/async/ui_loop.h"

// A stream that tells each listener the error, on the next loop turn, and ends.
template <class T>
engine::Stream<T> failedStream(std::exception_ptr error) {
    return engine::Stream<T>([error](const engine::SinkPtr<T>& sink) {
        engine::postToUiLoop([sink, error] {
            sink->error(error);
            sink->done();
        });
    });
}
