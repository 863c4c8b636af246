/*
 * Resolves the logic library's entry in load() and calls it from a zero-delay timer in runLogic(),
 * so load() has to succeed first: without an entry runLogic() does nothing. While it runs, the
 * entry can leave a next-frame callback, which a second timer then runs. Both calls pass through
 * runGuarded, so an exception goes to the error handler instead of into Qt's event loop.
 */
#include "engine/engine.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include "engine/error_guard.h"

namespace engine {

Engine::Engine(EngineProject project, QWidget* rootView)
    : project_(std::move(project)), rootView_(rootView) {}

Engine::~Engine() = default;

bool Engine::load() {
    const QString path = project_.logicLibraryPath();
    if (!QFileInfo::exists(path)) {
        error_ = QStringLiteral("The logic library is missing: %1").arg(path);
        return false;
    }
    library_.setFileName(path);
    if (!library_.load()) {
        error_ = QStringLiteral("The logic library cannot be loaded: %1").arg(library_.errorString());
        return false;
    }
    entry_ = reinterpret_cast<LogicEntry>(library_.resolve(TAVOK_LOGIC_ENTRY_SYMBOL));
    if (!entry_) {
        error_ =
            QStringLiteral("The logic library %1 has no entry \"%2\"").arg(path, TAVOK_LOGIC_ENTRY_SYMBOL);
        return false;
    }
    return true;
}

void Engine::runLogic() {
    if (!entry_) return;
    QTimer::singleShot(0, this, [this] {
        runGuarded([this] { entry_(*this, project_.entrypointArguments()); });
        if (nextFrame_) {
            // The first frame is drawn once the loop is idle again.
            QTimer::singleShot(0, this, [this] {
                // The slot is emptied before the call, so a callback that sets a new one does not
                // destroy the function being run.
                if (auto callback = std::exchange(nextFrame_, {})) runGuarded(callback);
            });
        }
    });
}

PluginRegistrar& Engine::registrarForPlugin(const QString& name) {
    // A new name yields a null slot, which marks the first request, so pluginOrder_ gets each name
    // once.
    auto& slot = registrars_[name];
    if (!slot) {
        slot = std::make_unique<PluginRegistrar>(name, *this);
        pluginOrder_ << name;
    }
    return *slot;
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    nextFrame_ = std::move(callback);
}

}  // namespace engine
