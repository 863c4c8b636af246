#include "models/model_services.h"

#include <stdexcept>

namespace {
// Not owned: whoever installs the services must keep them alive until they are replaced or
// uninstalled with nullptr.
ModelServices* installed = nullptr;
}

ModelServices& ModelServices::instance() {
    if (!installed) throw std::logic_error("no model services installed");
    return *installed;
}

void ModelServices::setInstance(ModelServices* services) {
    installed = services;
}

bool ModelServices::isInstalled() {
    return installed != nullptr;
}
