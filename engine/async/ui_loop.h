#pragma once

#include <functional>

namespace engine {

// Runs the function as a queued event of the UI thread's loop: never inside
// the caller, always after the events queued before it. Errors it throws go
// to the error guard.
void postToUiLoop(std::function<void()> function);

}  // namespace engine
