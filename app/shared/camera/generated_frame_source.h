#pragma once

#include <QList>
#include <QTimer>

#include "shared/camera/frame_source.h"

// A camera played by code: the frames it shows are handed in, one by one or
// in a loop at a steady rate, and its start can be held half-way, so pages
// that scan run where no camera is (tests, the screen renders).
class GeneratedFrameSource : public FrameSource {
    Q_OBJECT
public:
    explicit GeneratedFrameSource(QObject* parent = nullptr);

    void start() override;
    void stop() override;
    bool canSwitchCamera() const override { return true; }
    void switchCamera() override { ++switches_; }
    bool hasTorch() const override { return true; }

    // Shows one frame now, while running.
    void push(const QImage& frame);
    // Shows the frames in turn, one every interval, while running.
    void loop(const QList<QImage>& frames, std::chrono::milliseconds interval);

    // A held start stays starting until finishStart() or failStart().
    void holdStart(bool hold) { holdStart_ = hold; }
    void finishStart();
    void failStart(const QString& detail);

    int starts() const { return starts_; }
    int stops() const { return stops_; }
    int switches() const { return switches_; }

private:
    void next();

    QTimer timer_;
    QList<QImage> frames_;
    qsizetype position_ = 0;
    bool holdStart_ = false;
    int starts_ = 0;
    int stops_ = 0;
    int switches_ = 0;
};
