#pragma once

#include "engine/async/completer.h"

namespace engine {

// A one-shot result per cycle; reset() starts the next cycle. Busy states of
// the editors hang on it.
template <class T>
class ResettableCompleter {
public:
    template <class U = T>
    requires(!std::is_void_v<U>) bool complete(U value) { return completer_.complete(std::move(value)); }
    // A cycle without a value: the busy state of a save.
    template <class U = T>
    requires std::is_void_v<U>
    bool complete() { return completer_.complete(); }
    // Fails the cycle when it is still open; always gives false.
    bool completeError(std::exception_ptr error) {
        completer_.completeError(std::move(error));
        return false;
    }
    void reset() { completer_ = Completer<T>(); }
    bool isCompleted() const { return completer_.isCompleted(); }
    bool loading() const { return !isCompleted(); }
    QCoro::Task<T> future() const { return completer_.future(); }

private:
    Completer<T> completer_;
};

}  // namespace engine
