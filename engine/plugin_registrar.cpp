/*
 * Gives a plugin the engine's view and shares ownership of the object it publishes, which
 * Engine::plugin() later casts; publishing again replaces it.
 */
#include "engine/plugin_registrar.h"

#include "engine/engine.h"

namespace engine {

PluginRegistrar::PluginRegistrar(QString name, Engine& engine) : name_(std::move(name)), engine_(engine) {}

QWidget* PluginRegistrar::view() const {
    return engine_.rootView();
}

void PluginRegistrar::publish(std::shared_ptr<Plugin> plugin) {
    plugin_ = std::move(plugin);
}

}  // namespace engine
