#pragma once

#include "engine/async/stream.h"
#include "utils/value_notifier.h"

// Functions on observable values.
class MyValueNotifier {
public:
    // The current value first, then every change. Ending the subscription
    // removes its listener from the notifier. The stream does not keep the
    // notifier alive; once the notifier is gone a new listener is done at once.
    template <class T>
    static engine::Stream<T> stream(const ValueNotifier<T>& notifier) {
        return engine::Stream<T>([weak = notifier.weak()](const engine::SinkPtr<T>& sink) {
            auto source = weak.lock();
            if (!source) {
                engine::postToUiLoop([sink] { sink->done(); });
                return;
            }
            engine::postToUiLoop([sink, first = source->value()] { sink->data(first); });
            // The notifier's listener holds the sink until the subscription ends.
            const auto id = source->addListener([weak, sink] {
                if (auto source = weak.lock())
                    engine::postToUiLoop([sink, value = source->value()] { sink->data(value); });
            });
            sink->onEnd([weak, id] {
                if (auto source = weak.lock()) source->removeListener(id);
            });
        });
    }
};
