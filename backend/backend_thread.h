#pragma once

#include <memory>

#include "backend/backend_stores.h"
#include "backend/worker_thread.h"

namespace backend {

// The one thread of the embedded back end, which owns all of its stores.
using BackendThread = WorkerThread<BackendStores>;

// Starts the back end's thread; its stores open there on the first call. A
// documents file that already has a back end in this program gets that one
// (started with its first setup), so every caller hears every commit.
std::shared_ptr<BackendThread> startBackend(BackendSetup setup);

}  // namespace backend
