#pragma once

namespace engine {

// Base of every platform plugin interface. The logic looks a plugin up by its
// registration name and its interface type; it never sees the implementation.
class Plugin {
public:
    virtual ~Plugin() = default;
};

}  // namespace engine
