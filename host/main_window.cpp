#include "host/main_window.h"

#include <cstdio>

#include "engine/plugins/plugin_names.h"
#include "host/platform_plugins.h"
#include "plugins/deep_links/deep_links_plugin_impl.h"

namespace host {

MainWindow::MainWindow(const engine::EngineProject& project) : project_(project) {}

// Stops the engine before the base class destroys the window and the view in it.
MainWindow::~MainWindow() {
    viewController_.reset();
}

bool MainWindow::onOpened() {
    if (!TopLevelWindow::onOpened()) return false;
    const QRect client = clientRect();
    viewController_ = std::make_unique<engine::ViewController>(client.width(), client.height(), project_);
    engine::Engine* engine = viewController_->engine();
    engine::RootView* view = viewController_->view();
    if (!engine || !view) {
        std::fprintf(stderr, "tavok: %s\n", qUtf8Printable(viewController_->errorString()));
        return false;
    }
    registerPlatformPlugins(*engine);
    attachContent(view);
    // The logic shows the window itself once it has drawn.
    engine->setNextFrameCallback([] {});
    viewController_->forceRedraw();
    return true;
}

void MainWindow::onClosing() {
    viewController_.reset();
}

void MainWindow::receiveHandOver(const QString& link) {
    if (!link.isEmpty() && engine()) {
        auto* deepLinks = engine()->plugin<plugins::DeepLinksPluginImpl>(engine::plugin_names::kDeepLinks);
        if (deepLinks) deepLinks->handOver(link);
    }
    bringToFront();
}

}  // namespace host
