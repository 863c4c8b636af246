#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <memory>

#include "engine/async/completer.h"
#include "models/barcode.h"
#include "shared/camera/frame_decoder.h"
#include "shared/camera/frame_source.h"

// The scanner's camera and its reader: made stopped; start() opens the
// camera, whose frames are read at the decoder's pace, each read frame
// reported as one detection (the list of its codes, possibly empty).
// Disposing closes the camera for good.
class ScannerController : public QObject {
    Q_OBJECT
public:
    explicit ScannerController(std::unique_ptr<FrameSource> source, FrameDecoder::Decode decode = {},
                               std::chrono::milliseconds interval = FrameDecoder::kInterval,
                               QObject* parent = nullptr);
    ~ScannerController() override;

    // The camera is open and its frames come: initialised and running go together here.
    bool isInitialized() const { return running(); }
    bool isStarting() const { return source_->state() == FrameSource::State::starting; }
    bool isRunning() const { return running(); }
    bool failed() const { return source_->state() == FrameSource::State::failed; }
    // Why the camera could not start; empty when it gave no reason.
    QString errorDetail() const { return source_->errorDetail(); }

    // Nothing while the camera is open or opening; else opens it and ends
    // once it runs or has failed (failed() tells which).
    QCoro::Task<> start();
    // Closes the camera; detections stop until the next start.
    void stop();
    // Closes the camera and reports nothing more.
    void dispose();
    bool disposed() const { return disposed_; }

    FrameSource* source() const { return source_.get(); }
    FrameDecoder* decoder() const { return decoder_.get(); }

signals:
    void stateChanged();
    // One read frame's codes.
    void detected(const QList<Barcode>& capture);

private:
    bool running() const { return source_->state() == FrameSource::State::running; }
    void onSourceState(FrameSource::State state);

    std::unique_ptr<FrameSource> source_;
    std::unique_ptr<FrameDecoder> decoder_;
    engine::Completer<void> started_;
    bool disposed_ = false;
};
