#pragma once

#include <QString>
#include <memory>

#include "engine/plugin.h"

class QWidget;

namespace engine {

class Engine;

// What one plugin receives when it registers: the engine's view (for plugins
// that work on the window) and the place to publish the object that answers
// the logic's calls.
class PluginRegistrar {
public:
    PluginRegistrar(QString name, Engine& engine);

    QString name() const { return name_; }
    Engine& engine() const { return engine_; }
    QWidget* view() const;

    void publish(std::shared_ptr<Plugin> plugin);
    std::shared_ptr<Plugin> published() const { return plugin_; }

private:
    QString name_;
    Engine& engine_;
    std::shared_ptr<Plugin> plugin_;
};

}  // namespace engine
