/*
 * Passes frames from offer() to a single worker thread and brings the codes back through a queued
 * call to finish(). The busy flag, counters and clock are touched on the decoder's side alone, so
 * they need no lock.
 */
#include "shared/camera/frame_decoder.h"

#include <exception>

#include "engine/error_guard.h"
#include "shared/camera/barcode_reader.h"

FrameDecoder::FrameDecoder(Decode decode, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent),
      decode_(decode ? std::move(decode) : Decode(&BarcodeReader::read)),
      interval_(interval) {
    pool_.setMaxThreadCount(1);
}

FrameDecoder::~FrameDecoder() {
    pool_.waitForDone();
}

// With 250 ms and reads of 50 ms, frames offered at 0, 100 and 260 ms are taken, dropped and
// taken; a read of 300 ms would drop the last one too.
bool FrameDecoder::offer(const QImage& frame) {
    const bool early = sinceLast_.isValid() && sinceLast_.elapsed() < interval_.count();
    if (busy_ || early || frame.isNull()) {
        ++dropped_;
        return false;
    }
    busy_ = true;
    ++taken_;
    sinceLast_.start();
    pool_.start([this, frame, decode = decode_] {
        QList<Barcode> codes;
        std::exception_ptr error;
        try {
            codes = decode(frame);
        } catch (...) {
            error = std::current_exception();
        }
        // The destructor waits for this job, so the decoder is still there to post to.
        QMetaObject::invokeMethod(
            this,
            [this, codes, error] {
                // A failed read still reaches finish() with no codes; otherwise busy_ would stay
                // set and block later frames.
                if (error) engine::reportUncaught(error);
                finish(codes);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void FrameDecoder::finish(const QList<Barcode>& codes) {
    busy_ = false;
    emit decoded(codes);
}
