#pragma once

#include <memory>

#include "engine/engine_project.h"
#include "engine/view_controller.h"
#include "host/top_level_window.h"

namespace host {

// The host's main window: starts the engine's view controller inside it,
// registers the platform plugins and makes the engine's view its content.
class MainWindow : public TopLevelWindow {
    Q_OBJECT
public:
    explicit MainWindow(const engine::EngineProject& project);
    ~MainWindow() override;

    engine::Engine* engine() const { return viewController_ ? viewController_->engine() : nullptr; }

    // A second start of the program handed its start link (perhaps empty) over
    // to this one: the logic receives the link and the window comes to the front.
    void receiveHandOver(const QString& link);

protected:
    bool onOpened() override;
    void onClosing() override;

private:
    engine::EngineProject project_;
    std::unique_ptr<engine::ViewController> viewController_;
};

}  // namespace host
