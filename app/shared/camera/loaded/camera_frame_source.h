#pragma once

#include <QCameraDevice>
#include <memory>

#include "shared/camera/frame_source.h"

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// The computer's camera through Qt Multimedia: the back camera first where
// there is one, each frame handed on as a picture. Stopping closes the
// camera, so the light beside it goes out.
class CameraFrameSource : public FrameSource {
    Q_OBJECT
public:
    explicit CameraFrameSource(QObject* parent = nullptr);
    ~CameraFrameSource() override;

    void start() override;
    void stop() override;
    bool canSwitchCamera() const override;
    void switchCamera() override;
    bool hasTorch() const override;
    void setTorch(bool on) override;

private:
    void open(const QCameraDevice& device);
    void close();
    void onFrame(const QVideoFrame& frame);

    QCameraDevice device_;
    // Made with the first camera opened: the media back end is not woken
    // on a computer without one.
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QCamera> camera_;
};
