#pragma once

namespace engine {
class Engine;
}

namespace host {

// Registers the fourteen platform plugins with the engine, in their fixed order.
void registerPlatformPlugins(engine::Engine& engine);

}  // namespace host
