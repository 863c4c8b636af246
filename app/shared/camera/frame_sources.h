#pragma once

#include <functional>
#include <memory>

#include "shared/camera/frame_source.h"

// Makes the frame source of the pages that use the camera: the computer's
// camera, unless a maker was put in place (the tests and the screen renders
// play the camera with generated frames).
class FrameSources {
public:
    using Maker = std::function<std::unique_ptr<FrameSource>()>;

    static std::unique_ptr<FrameSource> make();
    // An empty maker brings the computer's camera back.
    static void setMaker(Maker maker);
    // Whether there is a camera to take pictures with: a maker in place, or a camera device.
    static bool hasCamera();
};
