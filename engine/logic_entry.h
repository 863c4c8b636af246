#pragma once

#include <QStringList>

namespace engine {
class Engine;
}

// The logic library exports one C symbol; the engine calls it once, on the UI
// loop, after the platform plugins are registered.
#define TAVOK_LOGIC_ENTRY_SYMBOL "tavok_logic_main"
#define TAVOK_LOGIC_ENTRY                                                                           \
    extern "C" __attribute__((visibility("default"))) void tavok_logic_main(engine::Engine& engine, \
                                                                            const QStringList& arguments)

namespace engine {
using LogicEntry = void (*)(Engine& engine, const QStringList& arguments);
}
