#pragma once

#include <QImage>
#include <QStringList>
#include <memory>

#include "shared/camera/frame_source.h"

// What the pages ask of the camera and of the code reader (Qt Multimedia,
// with the sound libraries it brings, and zxing). That code is a program
// part of its own, data/libapp_camera.so, loaded on the first question:
// starting the program does not load those libraries.
class CameraLibrary {
public:
    // The computer's camera as a frame source, stopped.
    virtual std::unique_ptr<FrameSource> makeCamera() const = 0;
    // Whether the computer has a camera device.
    virtual bool hasCameraDevice() const = 0;
    // The texts of the codes in a grey picture (Format_Grayscale8), in the
    // order the reader finds them. Safe on any thread.
    virtual QStringList readCodes(const QImage& grey) const = 0;

    // Loads the part on first use; throws std::runtime_error when it cannot.
    static const CameraLibrary& instance();

    static constexpr const char* fileName = "libapp_camera.so";
    static constexpr const char* entryName = "tavokCameraLibrary";

protected:
    ~CameraLibrary() = default;
};
