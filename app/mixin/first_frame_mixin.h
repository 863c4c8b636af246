#pragma once

#include "engine/async/completer.h"
#include "mixin/my_build_context.h"
#include "mixin/page_lifecycle_log.h"

// Runs the page's firstFrame() once, after its first build has been laid out,
// and then completes firstFrameCompleter with the page's context. A page that
// leaves before that runs neither.
template <class Base>
class FirstFrameMixin : public Base {
public:
    using Base::Base;

    engine::Completer<MyBuildContext> firstFrameCompleter;

    void setState(const std::function<void()>& fn = {}) override {
        if (!this->mounted()) return;
        Base::setState(fn);
    }

protected:
    // May start asynchronous work (through run()); it is not awaited.
    virtual void firstFrame() = 0;

    void initState() override {
        qCDebug(pageLifecycleLog) << "first-frame callback";
        this->addPostFrameCallback([this] {
            firstFrame();
            if (!firstFrameCompleter.isCompleted()) firstFrameCompleter.complete(MyBuildContext(this));
        });
        Base::initState();
    }
};
