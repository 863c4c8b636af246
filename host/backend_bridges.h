#pragma once

namespace engine {
class Engine;
}

namespace host {

// Joins the four bridges to the back end once they are registered: the
// database and file bridges act for whoever the sign-in bridge has signed in,
// and download links point at the functions server once it runs. Then the
// stored session is restored.
void connectBackendBridges(engine::Engine& engine);

}  // namespace host
