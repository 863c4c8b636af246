/*
 * Joins several streams into one by keeping the newest value of each in a state made anew for
 * every subscription. Each upstream callback fills its own slot and then tries to emit; ending the
 * downstream ends all upstreams.
 */
#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/async/stream.h"

namespace engine {

// Once every stream has given a value, each new value of any of them gives
// combine(latest of each). Errors pass through; done when all are done.
template <class Combine, class... Ts>
auto combineLatest(Combine combine, Stream<Ts>... streams)
    -> Stream<std::decay_t<std::invoke_result_t<Combine&, const Ts&...>>> {
    using R = std::decay_t<std::invoke_result_t<Combine&, const Ts&...>>;
    return Stream<R>([combine, sources = std::make_tuple(streams...)](const SinkPtr<R>& down) {
        struct State {
            std::tuple<std::optional<Ts>...> latest;
            std::size_t done = 0;
            std::vector<std::shared_ptr<SubscriptionState>> upstreams;
        };
        auto state = std::make_shared<State>();
        auto emitIfReady = [state, down, combine]() mutable {
            // With two streams, A giving 1 emits nothing; B giving 5 then emits combine(1, 5), and
            // A giving 2 emits combine(2, 5).
            const bool ready =
                std::apply([](const auto&... v) { return (v.has_value() && ...); }, state->latest);
            if (!ready) return;
            try {
                down->data(std::apply([&](const auto&... v) { return combine(*v...); }, state->latest));
            } catch (...) {
                // Only a failure of combine lands here, as the sink guards its listener itself.
                // The subscription goes on.
                down->error(std::current_exception());
            }
        };
        auto subscribeEach = [&]<std::size_t... I>(std::index_sequence<I...>) {
            (state->upstreams.push_back(
                 std::get<I>(sources).subscribe({[state, emitIfReady](const auto& v) mutable {
                                                     std::get<I>(state->latest) = v;
                                                     emitIfReady();
                                                 },
                                                 [down](const std::exception_ptr& e) { down->error(e); },
                                                 [state, down] {
                                                     // A finished stream's last value stays in use. One
                                                     // that ends without a value blocks all output, yet
                                                     // done still waits for the others.
                                                     if (++state->done == sizeof...(Ts)) down->done();
                                                 }})),
             ...);
        };
        subscribeEach(std::index_sequence_for<Ts...>{});
        down->onEnd([state] {
            for (auto& upstream : state->upstreams) upstream->end();
        });
    });
}

}  // namespace engine
