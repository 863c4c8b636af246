/*
 * Fans events out from one source to many listeners through the UI loop's queue. The controller's
 * copies share one hub, which holds the sinks; streams refer to it weakly, so they do not keep the
 * source alive.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/async/stream.h"
#include "engine/async/ui_loop.h"

namespace engine {

namespace detail {

// The listeners of a source. Each event is posted to the listeners present
// when it was added, one queued event per listener.
template <class T>
class Broadcaster : public std::enable_shared_from_this<Broadcaster<T>> {
public:
    void attach(const SinkPtr<T>& sink) {
        if (closed_) {
            postToUiLoop([sink] { sink->done(); });
            return;
        }
        sinks_.push_back(sink);
        // The hub owns the sink, so a strong reference back would form a cycle. The raw pointer is
        // only compared, never followed.
        sink->onEnd([weak = this->weak_from_this(), raw = sink.get()] {
            if (auto self = weak.lock())
                std::erase_if(self->sinks_, [raw](const SinkPtr<T>& s) { return s.get() == raw; });
        });
    }
    void add(const T& value) {
        // Posting keeps listeners from changing the list during this loop. The queued event holds
        // its own copy of the value, and a sink that has ended by then drops it.
        for (const auto& sink : sinks_) postToUiLoop([sink, value] { sink->data(value); });
    }
    void addError(const std::exception_ptr& error) {
        for (const auto& sink : sinks_) postToUiLoop([sink, error] { sink->error(error); });
    }
    void close() {
        if (closed_) return;
        closed_ = true;
        // The list is emptied at once, so a later add() reaches nobody and the listener count is 0
        // before the done events run.
        for (const auto& sink : std::exchange(sinks_, {})) postToUiLoop([sink] { sink->done(); });
    }
    bool isClosed() const { return closed_; }
    std::size_t listenerCount() const { return sinks_.size(); }

private:
    std::vector<SinkPtr<T>> sinks_;
    bool closed_ = false;
};

}  // namespace detail

// A broadcast source without memory: listeners receive what is added after
// they started listening.
template <class T>
class StreamController {
public:
    StreamController() : hub_(std::make_shared<detail::Broadcaster<T>>()) {}

    void add(const T& value) { hub_->add(value); }
    void addError(const std::exception_ptr& error) { hub_->addError(error); }
    void close() { hub_->close(); }
    bool isClosed() const { return hub_->isClosed(); }
    std::size_t listenerCount() const { return hub_->listenerCount(); }

    Stream<T> stream() const {
        return Stream<T>([weak = std::weak_ptr(hub_)](const SinkPtr<T>& sink) {
            // Once the last controller copy is gone, a new listener just gets done; those already
            // listening get no done from its destruction.
            if (auto hub = weak.lock())
                hub->attach(sink);
            else
                postToUiLoop([sink] { sink->done(); });
        });
    }

private:
    std::shared_ptr<detail::Broadcaster<T>> hub_;
};

}  // namespace engine
