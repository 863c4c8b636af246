#include "backend/backend_thread.h"

namespace backend {

std::shared_ptr<BackendThread> startBackend(BackendSetup setup) {
    return std::make_shared<BackendThread>(QStringLiteral("back end"), [setup = std::move(setup)] {
        return std::make_unique<BackendStores>(setup);
    });
}

}  // namespace backend
