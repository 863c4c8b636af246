#pragma once

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "engine/engine_project.h"
#include "engine/logic_entry.h"
#include "engine/plugin_registrar.h"

namespace engine {

// Loads the compiled logic, keeps the plugin registrars and runs the logic's
// entry with the project's arguments.
class Engine : public QObject {
    Q_OBJECT
public:
    Engine(EngineProject project, QWidget* rootView);
    ~Engine() override;

    // Loads the logic library and finds its entry; on failure the reason is in
    // errorString() and the logic never runs.
    bool load();
    QString errorString() const { return error_; }

    // Schedules the logic's entry for the next turn of the UI loop, so every
    // plugin registered before then is there when the logic starts.
    void runLogic();

    const EngineProject& project() const { return project_; }
    QWidget* rootView() const { return rootView_; }

    // One registrar per plugin name, made on first request; the request order
    // is the registration order.
    PluginRegistrar& registrarForPlugin(const QString& name);
    QStringList pluginNames() const { return pluginOrder_; }

    template <class T>
    T* plugin(const QString& name) const {
        const auto found = registrars_.find(name);
        if (found == registrars_.end()) return nullptr;
        return dynamic_cast<T*>(found->second->published().get());
    }

    void setNextFrameCallback(std::function<void()> callback);

private:
    EngineProject project_;
    QPointer<QWidget> rootView_;
    QLibrary library_;
    LogicEntry entry_ = nullptr;
    QString error_;
    std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
    QStringList pluginOrder_;
    std::function<void()> nextFrame_;
};

}  // namespace engine
