#pragma once

#include <QString>
#include <optional>

#include "engine/async/stream.h"
#include "engine/plugin.h"

namespace engine {

// The link the program was started with, and the links that reach it later
// (a second start hands its link over to the running copy).
class DeepLinksPlugin : public Plugin {
public:
    virtual std::optional<QString> initialLink() const = 0;
    // Later links only; nothing is replayed to a new listener.
    virtual Stream<QString> links() const = 0;
};

}  // namespace engine
