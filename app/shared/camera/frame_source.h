#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Where camera pictures come from, one frame after another, on the interface
// thread. A source is made stopped; start() opens it (starting, then running
// or failed) and stop() lets the device go again.
class FrameSource : public QObject {
    Q_OBJECT
public:
    enum class State { stopped, starting, running, failed };

    explicit FrameSource(QObject* parent = nullptr) : QObject(parent) {}

    State state() const { return state_; }
    // Why the last start failed; empty when the device gave no reason.
    const QString& errorDetail() const { return errorDetail_; }
    // The newest frame; null before the first.
    const QImage& latestFrame() const { return latest_; }

    virtual void start() = 0;
    virtual void stop() = 0;

    // Another camera to turn to, and the torch, where the device has them.
    virtual bool canSwitchCamera() const { return false; }
    virtual void switchCamera() {}
    virtual bool hasTorch() const { return false; }
    bool torchOn() const { return torchOn_; }
    virtual void setTorch(bool on) { setTorchShown(on && hasTorch()); }

signals:
    void stateChanged(FrameSource::State state);
    void frameArrived(const QImage& frame);
    void torchChanged(bool on);

protected:
    void setState(State state, const QString& errorDetail = {});
    void deliver(const QImage& frame);
    void setTorchShown(bool on);

private:
    State state_ = State::stopped;
    QString errorDetail_;
    QImage latest_;
    bool torchOn_ = false;
};
