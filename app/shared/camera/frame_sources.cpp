#include "shared/camera/frame_sources.h"

#include <QMediaDevices>

#include "shared/camera/camera_frame_source.h"

namespace {

FrameSources::Maker& frameSourceMaker() {
    static FrameSources::Maker maker;
    return maker;
}

}  // namespace

std::unique_ptr<FrameSource> FrameSources::make() {
    if (const Maker& maker = frameSourceMaker()) return maker();
    return std::make_unique<CameraFrameSource>();
}

void FrameSources::setMaker(Maker maker) {
    frameSourceMaker() = std::move(maker);
}

bool FrameSources::hasCamera() {
    return frameSourceMaker() || !QMediaDevices::videoInputs().isEmpty();
}
