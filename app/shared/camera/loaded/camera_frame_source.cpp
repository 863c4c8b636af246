/*
 * Feeds frames of a Qt Multimedia camera into FrameSource. open() builds a camera for the chosen
 * device, its signals set the state, and the sink passes frames to onFrame(). The session and sink
 * are made once and reused, while close() discards the camera.
 */
#include "shared/camera/loaded/camera_frame_source.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include "extensions/my_string.h"

namespace {

// Prefers a camera facing away from the user, then the first listed; a null device means there is
// none.
QCameraDevice preferredCamera() {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    for (const QCameraDevice& camera : cameras)
        if (camera.position() == QCameraDevice::BackFace) return camera;
    return cameras.isEmpty() ? QCameraDevice() : cameras.first();
}

}  // namespace

CameraFrameSource::CameraFrameSource(QObject* parent) : FrameSource(parent) {}

CameraFrameSource::~CameraFrameSource() {
    close();
}

// Keeps a device chosen earlier, so a switch outlasts a stop. Starting is set before open(), or it
// could overwrite a running state reported during the call.
void CameraFrameSource::start() {
    if (device_.isNull()) device_ = preferredCamera();
    if (device_.isNull()) {
        setState(State::failed, MyString::tr(QStringLiteral("No camera was found on this computer")));
        return;
    }
    setState(State::starting);
    open(device_);
}

void CameraFrameSource::open(const QCameraDevice& device) {
    close();
    if (!session_) {
        session_ = std::make_unique<QMediaCaptureSession>();
        sink_ = std::make_unique<QVideoSink>();
        session_->setVideoSink(sink_.get());
        connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &CameraFrameSource::onFrame);
    }
    camera_ = std::make_unique<QCamera>(device);
    connect(camera_.get(), &QCamera::activeChanged, this, [this](bool active) {
        if (active) setState(State::running);
    });
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
        if (error == QCamera::NoError) return;
        close();
        setState(State::failed, text);
    });
    session_->setCamera(camera_.get());
    camera_->start();
}

// Disconnects first so that stopping the old camera cannot change the state; callers set that
// themselves. The session drops its pointer before the camera is destroyed.
void CameraFrameSource::close() {
    if (!camera_) return;
    camera_->disconnect(this);
    camera_->stop();
    session_->setCamera(nullptr);
    camera_.reset();
}

void CameraFrameSource::stop() {
    close();
    setState(State::stopped);
}

bool CameraFrameSource::canSwitchCamera() const {
    return QMediaDevices::videoInputs().size() > 1;
}

void CameraFrameSource::switchCamera() {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.size() < 2) return;
    // With two cameras, index 1 leads back to 0; a device not in the list gives -1 and so the
    // first camera. When stopped, just the choice changes, for the next start().
    const qsizetype at = cameras.indexOf(device_);
    device_ = cameras.at((at + 1) % cameras.size());
    if (state() == State::running || state() == State::starting) {
        setState(State::starting);
        open(device_);
    }
}

bool CameraFrameSource::hasTorch() const {
    return camera_ && camera_->isTorchModeSupported(QCamera::TorchOn);
}

void CameraFrameSource::setTorch(bool on) {
    if (!hasTorch()) return;
    camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    setTorchShown(on);
}

// Checks the state before toImage(), sparing the conversion of frames that deliver() would drop.
void CameraFrameSource::onFrame(const QVideoFrame& frame) {
    if (state() != State::running || !frame.isValid()) return;
    deliver(frame.toImage());
}
