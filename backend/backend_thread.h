#pragma once

#include <memory>

#include "backend/backend_stores.h"
#include "backend/worker_thread.h"

namespace backend {

// The one thread of the embedded back end, which owns all of its stores.
using BackendThread = WorkerThread<BackendStores>;

// Starts the back end's thread; its stores open there on the first call.
std::shared_ptr<BackendThread> startBackend(BackendSetup setup);

}  // namespace backend
