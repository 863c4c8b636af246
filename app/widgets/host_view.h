#pragma once

#include <QWidget>

namespace engine {
class Engine;
}

// What the host hands the logic at start: its platform plugins, looked up
// once and installed into PlatformPlugins, and the engine's root view inside
// the main window.
class HostView {
public:
    static void init(engine::Engine& engine);
    // Null without a host.
    static QWidget* rootView() { return rootView_; }

private:
    static inline QPointer<QWidget> rootView_;
};
