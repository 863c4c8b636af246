#pragma once

#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/async/subscription.h"
#include "engine/async/ui_loop.h"
#include "engine/error_guard.h"

namespace engine {

using ErrorCallback = std::function<void(const std::exception_ptr&)>;

template <class T>
struct Observer {
    std::function<void(const T&)> onData;
    ErrorCallback onError;
    std::function<void()> onDone;
};

// The source's end of one subscription. Sources call it from events of the UI
// loop; it passes events on until the subscription is cancelled or done. An
// exception thrown by the listener goes to the error guard, and the
// subscription goes on.
template <class T>
class Sink {
public:
    explicit Sink(Observer<T> observer)
        : observer_(std::move(observer)), state_(std::make_shared<SubscriptionState>()) {}

    bool active() const { return state_->active(); }
    const std::shared_ptr<SubscriptionState>& state() const { return state_; }

    void data(const T& value) {
        if (active() && observer_.onData) runGuarded([&] { observer_.onData(value); });
    }
    // An error nobody listens for is an uncaught error.
    void error(const std::exception_ptr& error) {
        if (!active()) return;
        if (observer_.onError)
            runGuarded([&] { observer_.onError(error); });
        else
            reportUncaught(error);
    }
    void done() {
        if (!active()) return;
        auto onDone = std::move(observer_.onDone);
        state_->end();
        if (onDone) runGuarded(onDone);
    }
    // Runs when the subscription ends, by cancel or by done.
    void onEnd(std::function<void()> cleanup) { state_->onEnd(std::move(cleanup)); }

private:
    Observer<T> observer_;
    std::shared_ptr<SubscriptionState> state_;
};

template <class T>
using SinkPtr = std::shared_ptr<Sink<T>>;

// A cheap, copyable handle to a source of events. Every listener callback runs
// as an event of the UI loop, never inside listen() and never re-entrantly.
template <class T>
class Stream {
public:
    using value_type = T;
    using Attach = std::function<void(const SinkPtr<T>&)>;

    // A stream that never emits.
    Stream() = default;
    explicit Stream(Attach attach) : attach_(std::make_shared<const Attach>(std::move(attach))) {}

    Subscription listen(std::function<void(const T&)> onData, ErrorCallback onError = {},
                        std::function<void()> onDone = {}) const {
        return Subscription(subscribe({std::move(onData), std::move(onError), std::move(onDone)}));
    }

    // The state of a new subscription; operators chain through it.
    std::shared_ptr<SubscriptionState> subscribe(Observer<T> observer) const {
        auto sink = std::make_shared<Sink<T>>(std::move(observer));
        if (attach_) (*attach_)(sink);
        return sink->state();
    }

    template <class F>
    auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F&, const T&>>>;
    Stream<T> where(std::function<bool(const T&)> test) const;
    Stream<T> distinct(std::function<bool(const T&, const T&)> equals = std::equal_to<T>()) const;
    Stream<T> debounce(std::chrono::milliseconds quiet) const;
    Stream<T> startWith(T first) const;
    // Streams made from each event; only the newest one is listened to.
    template <class F>
    auto switchMap(F f) const;
    // One subscription upstream, shared by every listener while any is left.
    Stream<T> share() const;

private:
    std::shared_ptr<const Attach> attach_;
};

namespace detail {

// Subscribes `down` to `up`, passing data through `handler` (made anew for
// each subscription), and errors and done straight on. A handler that throws
// sends its error downstream.
template <class U, class T, class MakeHandler>
Stream<U> relay(Stream<T> up, MakeHandler makeHandler) {
    return Stream<U>([up = std::move(up), makeHandler](const SinkPtr<U>& down) {
        auto upstream =
            up.subscribe({[down, handler = makeHandler()](const T& value) mutable {
                              try {
                                  handler(*down, value);
                              } catch (...) {
                                  down->error(std::current_exception());
                              }
                          },
                          [down](const std::exception_ptr& e) { down->error(e); }, [down] { down->done(); }});
        down->onEnd([upstream] { upstream->end(); });
    });
}

}  // namespace detail

template <class T>
template <class F>
auto Stream<T>::map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return detail::relay<U>(*this,
                            [f] { return [f](Sink<U>& down, const T& value) { down.data(f(value)); }; });
}

template <class T>
Stream<T> Stream<T>::where(std::function<bool(const T&)> test) const {
    return detail::relay<T>(*this, [test] {
        return [test](Sink<T>& down, const T& value) {
            if (test(value)) down.data(value);
        };
    });
}

template <class T>
Stream<T> Stream<T>::distinct(std::function<bool(const T&, const T&)> equals) const {
    return detail::relay<T>(*this, [equals] {
        return [equals, last = std::optional<T>()](Sink<T>& down, const T& value) mutable {
            if (last && equals(*last, value)) return;
            last = value;
            down.data(value);
        };
    });
}

template <class T>
Stream<T> Stream<T>::debounce(std::chrono::milliseconds quiet) const {
    return Stream<T>([up = *this, quiet](const SinkPtr<T>& down) {
        struct State {
            std::optional<T> pending;
            std::unique_ptr<QTimer, void (*)(QTimer*)> timer{new QTimer, [](QTimer* t) { t->deleteLater(); }};
        };
        auto state = std::make_shared<State>();
        state->timer->setSingleShot(true);
        state->timer->setTimerType(Qt::PreciseTimer);
        std::weak_ptr<Sink<T>> weakDown = down;
        QObject::connect(state->timer.get(), &QTimer::timeout, [weakDown, weakState = std::weak_ptr(state)] {
            auto down = weakDown.lock();
            auto state = weakState.lock();
            if (!down || !state || !state->pending) return;
            down->data(*std::exchange(state->pending, std::nullopt));
        });
        auto upstream = up.subscribe({[state, quiet](const T& value) {
                                          state->pending = value;
                                          state->timer->start(quiet);
                                      },
                                      [down](const std::exception_ptr& e) { down->error(e); },
                                      [down, state] {
                                          // The last value is not lost when the source ends.
                                          state->timer->stop();
                                          if (state->pending)
                                              down->data(*std::exchange(state->pending, std::nullopt));
                                          down->done();
                                      }});
        down->onEnd([upstream, state] {
            upstream->end();
            state->timer->stop();
        });
    });
}

template <class T>
Stream<T> Stream<T>::startWith(T first) const {
    return Stream<T>([up = *this, first](const SinkPtr<T>& down) {
        auto upstream = std::make_shared<std::shared_ptr<SubscriptionState>>();
        down->onEnd([upstream] {
            if (*upstream) (*upstream)->end();
        });
        // The first value comes as an event of its own, then the source.
        postToUiLoop([down, first, up, upstream] {
            if (!down->active()) return;
            down->data(first);
            if (!down->active()) return;
            *upstream = up.subscribe({[down](const T& v) { down->data(v); },
                                      [down](const std::exception_ptr& e) { down->error(e); },
                                      [down] { down->done(); }});
        });
    });
}

template <class U>
Stream<U> switchLatest(Stream<Stream<U>> streams) {
    return Stream<U>([streams = std::move(streams)](const SinkPtr<U>& down) {
        struct State {
            std::shared_ptr<SubscriptionState> inner;
            bool innerDone = true;
            bool outerDone = false;
        };
        auto state = std::make_shared<State>();
        auto outer = streams.subscribe({[down, state](const Stream<U>& next) {
                                            if (state->inner) state->inner->end();
                                            state->innerDone = false;
                                            state->inner = next.subscribe(
                                                {[down](const U& v) { down->data(v); },
                                                 [down](const std::exception_ptr& e) { down->error(e); },
                                                 [down, weak = std::weak_ptr(state)] {
                                                     auto state = weak.lock();
                                                     if (!state) return;
                                                     state->innerDone = true;
                                                     if (state->outerDone) down->done();
                                                 }});
                                        },
                                        [down](const std::exception_ptr& e) { down->error(e); },
                                        [down, state] {
                                            state->outerDone = true;
                                            if (state->innerDone) down->done();
                                        }});
        down->onEnd([outer, state] {
            outer->end();
            if (state->inner) state->inner->end();
        });
    });
}

template <class T>
template <class F>
auto Stream<T>::switchMap(F f) const {
    return switchLatest(map(std::move(f)));
}

namespace detail {

// The upstream subscription of a shared stream and its current listeners.
template <class T>
struct ShareHub : std::enable_shared_from_this<ShareHub<T>> {
    Stream<T> source;
    std::vector<SinkPtr<T>> sinks;
    std::shared_ptr<SubscriptionState> upstream;

    template <class F>
    void forEach(F deliver) {
        auto snapshot = sinks;
        for (auto& sink : snapshot) deliver(*sink);
    }
    void attach(const SinkPtr<T>& sink) {
        sinks.push_back(sink);
        // Each listener keeps the hub until it ends, also once every handle
        // of the shared stream is gone, so that its end still reaches the
        // upstream. (A state's clean-ups are dropped as it ends: no cycle.)
        sink->onEnd([hub = this->shared_from_this(), raw = sink.get()] {
            std::erase_if(hub->sinks, [raw](const SinkPtr<T>& s) { return s.get() == raw; });
            if (hub->sinks.empty() && hub->upstream) std::exchange(hub->upstream, nullptr)->end();
        });
        if (upstream) return;
        auto weak = this->weak_from_this();
        upstream = source.subscribe({[weak](const T& v) {
                                         if (auto hub = weak.lock())
                                             hub->forEach([&](Sink<T>& s) { s.data(v); });
                                     },
                                     [weak](const std::exception_ptr& e) {
                                         if (auto hub = weak.lock())
                                             hub->forEach([&](Sink<T>& s) { s.error(e); });
                                     },
                                     [weak] {
                                         if (auto hub = weak.lock())
                                             hub->forEach([](Sink<T>& s) { s.done(); });
                                     }});
    }
};

}  // namespace detail

template <class T>
Stream<T> Stream<T>::share() const {
    auto hub = std::make_shared<detail::ShareHub<T>>();
    hub->source = *this;
    return Stream<T>([hub](const SinkPtr<T>& sink) { hub->attach(sink); });
}

}  // namespace engine
