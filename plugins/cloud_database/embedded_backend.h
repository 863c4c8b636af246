#pragma once

#include <memory>

#include "backend/backend_thread.h"

namespace plugins {

// The back end of this machine's user, in the document store's default
// folder: started by the first bridge that asks for it and shared by the four
// bridges, so that one thread owns all of its stores. It closes with the last
// bridge that holds it.
std::shared_ptr<backend::BackendThread> embeddedBackend();

}  // namespace plugins
