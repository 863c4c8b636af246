#include "engine/view_controller.h"

namespace engine {

ViewController::ViewController(int width, int height, const EngineProject& project) : view_(new RootView) {
    view_->resize(width, height);
    auto engine = std::make_unique<Engine>(project, view_);
    if (engine->load()) {
        engine_ = std::move(engine);
        engine_->runLogic();
    } else {
        error_ = engine->errorString();
    }
}

ViewController::~ViewController() {
    engine_.reset();
    // The view belongs to whichever window it was attached to; when it was
    // never attached it is ours to delete.
    if (view_ && !view_->parent()) delete view_;
}

void ViewController::forceRedraw() {
    if (view_) view_->update();
}

}  // namespace engine
