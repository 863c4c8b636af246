#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <chrono>
#include <functional>

#include "models/barcode.h"

// Reads the codes of camera frames on a thread of its own, at a steady
// pace: a frame offered while another is being read, or sooner than the
// interval after the last began, is dropped, never queued, so a slow read
// never builds up a backlog behind the camera.
class FrameDecoder : public QObject {
    Q_OBJECT
public:
    using Decode = std::function<QList<Barcode>(const QImage&)>;
    static constexpr std::chrono::milliseconds kInterval{250};

    explicit FrameDecoder(Decode decode = {}, std::chrono::milliseconds interval = kInterval,
                          QObject* parent = nullptr);
    // Waits for the read under way: it ends within one frame's work.
    ~FrameDecoder() override;

    // True when the frame was taken to be read.
    bool offer(const QImage& frame);
    bool busy() const { return busy_; }
    int taken() const { return taken_; }
    int dropped() const { return dropped_; }

signals:
    // The codes of one frame, possibly none, on the interface thread.
    void decoded(const QList<Barcode>& codes);

private:
    void finish(const QList<Barcode>& codes);

    Decode decode_;
    std::chrono::milliseconds interval_;
    QThreadPool pool_;
    QElapsedTimer sinceLast_;
    bool busy_ = false;
    int taken_ = 0;
    int dropped_ = 0;
};
