/*
 * Chooses between a maker put in place and the camera library, which is not loaded while a maker
 * is set.
 */
#include "shared/camera/frame_sources.h"

#include <exception>

#include "shared/camera/camera_library.h"
#include "utils/file_logger.h"

namespace {

FrameSources::Maker& frameSourceMaker() {
    static FrameSources::Maker maker;
    return maker;
}

}  // namespace

// A library that cannot be loaded throws through to the caller here, unlike in hasCamera().
std::unique_ptr<FrameSource> FrameSources::make() {
    if (const Maker& maker = frameSourceMaker()) return maker();
    return CameraLibrary::instance().makeCamera();
}

// Affects later calls to make(); sources already made stay as they are.
void FrameSources::setMaker(Maker maker) {
    frameSourceMaker() = std::move(maker);
}

bool FrameSources::hasCamera() {
    if (frameSourceMaker()) return true;
    try {
        return CameraLibrary::instance().hasCameraDevice();
    } catch (const std::exception& error) {
        // Without the camera part there is no camera to offer; the log says why.
        FileLogger::log(QString::fromUtf8(error.what()));
        return false;
    }
}
