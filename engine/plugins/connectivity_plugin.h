#pragma once

#include "engine/async/stream.h"
#include "engine/plugin.h"

namespace engine {

// Whether the machine is on a network. A state that cannot be told counts as
// connected, so that nothing waits for a report that never comes.
enum class ConnectivityState { None, Connected };

// The platform's connectivity watcher.
class ConnectivityPlugin : public Plugin {
public:
    virtual ConnectivityState state() const = 0;
    // Each change of the state, as it happens (the current state is not replayed).
    virtual Stream<ConnectivityState> stateChanges() = 0;
};

}  // namespace engine
