#pragma once

#include <optional>

#include "engine/async/stream_controller.h"

namespace engine {

// A value that can be watched: it may have no value yet; each new listener
// receives the latest value as an event of the next loop turn, then every
// later value. Errors reach the current listeners and close nothing; they are
// not replayed.
template <class T>
class ValueSubject {
public:
    ValueSubject() : core_(std::make_shared<Core>()) {}
    explicit ValueSubject(T seed) : ValueSubject() { core_->value = std::move(seed); }

    std::optional<T> value() const { return core_->value; }
    bool hasValue() const { return core_->value.has_value(); }

    void add(T value) {
        core_->value = std::move(value);
        core_->hub->add(*core_->value);
    }
    void addError(const std::exception_ptr& error) { core_->hub->addError(error); }
    void close() { core_->hub->close(); }
    std::size_t listenerCount() const { return core_->hub->listenerCount(); }

    Stream<T> stream() const {
        return Stream<T>([weak = std::weak_ptr(core_)](const SinkPtr<T>& sink) {
            auto core = weak.lock();
            if (!core) {
                postToUiLoop([sink] { sink->done(); });
                return;
            }
            // The replay is queued before any later value, so order holds.
            if (core->value && !core->hub->isClosed())
                postToUiLoop([sink, latest = *core->value] { sink->data(latest); });
            core->hub->attach(sink);
        });
    }

private:
    struct Core {
        std::optional<T> value;
        std::shared_ptr<detail::Broadcaster<T>> hub = std::make_shared<detail::Broadcaster<T>>();
    };
    std::shared_ptr<Core> core_;
};

}  // namespace engine
