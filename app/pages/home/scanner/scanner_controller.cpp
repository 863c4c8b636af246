/*
 * Joins a frame source to a decoder and lets start be awaited although the source reports its
 * state by signal. Frames pass to the decoder, and its results go out as detected while the source
 * runs. started_ links start with onSourceState, which completes it on any state but starting.
 */
#include "pages/home/scanner/scanner_controller.h"

ScannerController::ScannerController(std::unique_ptr<FrameSource> source, FrameDecoder::Decode decode,
                                     std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent),
      source_(std::move(source)),
      decoder_(std::make_unique<FrameDecoder>(std::move(decode), interval)) {
    started_.complete();
    connect(source_.get(), &FrameSource::stateChanged, this, &ScannerController::onSourceState);
    connect(source_.get(), &FrameSource::frameArrived, this, [this](const QImage& frame) {
        if (!disposed_) decoder_->offer(frame);
    });
    connect(decoder_.get(), &FrameDecoder::decoded, this, [this](const QList<Barcode>& capture) {
        // A frame read while the camera closed belongs to no scan any more.
        if (!disposed_ && running()) emit detected(capture);
    });
}

ScannerController::~ScannerController() {
    dispose();
}

QCoro::Task<> ScannerController::start() {
    if (disposed_ || isInitialized() || isRunning() || isStarting()) co_return;
    started_ = engine::Completer<void>();
    // Taken before the source starts, since its state may change during that call.
    auto starting = started_.future();
    source_->start();
    if (!isStarting()) started_.complete();
    co_await std::move(starting);
}

void ScannerController::stop() {
    if (source_->state() != FrameSource::State::stopped) source_->stop();
}

void ScannerController::dispose() {
    if (disposed_) return;
    // Set before stop, so that a state change caused by closing is not emitted.
    disposed_ = true;
    stop();
    started_.complete();
}

void ScannerController::onSourceState(FrameSource::State state) {
    if (state != FrameSource::State::starting) started_.complete();
    if (!disposed_) emit stateChanged();
}
