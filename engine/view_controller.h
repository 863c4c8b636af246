#pragma once

#include <QPointer>
#include <memory>

#include "engine/engine.h"
#include "engine/engine_project.h"
#include "engine/root_view.h"

namespace engine {

// Owns the engine and its view. When the logic library cannot be loaded the
// controller has no engine, and errorString() tells why.
class ViewController {
public:
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();

    Engine* engine() const { return engine_.get(); }
    RootView* view() const { return view_; }
    QString errorString() const { return error_; }

    void forceRedraw();

private:
    QPointer<RootView> view_;
    std::unique_ptr<Engine> engine_;
    QString error_;
};

}  // namespace engine
