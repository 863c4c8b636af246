#pragma once

#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QTimer>

namespace testing {

// A position source of Qt Positioning's own kind, as a desktop's location
// service would be, answering every reading the same scripted way on the
// next loop turn. Handed to the app's location client in place of the
// computer's source.
class ScriptedPositionSource : public QGeoPositionInfoSource {
public:
    enum class Answer {
        position,    // the point
        refused,     // the service refuses the app (AccessError)
        closed,      // the service went away (ClosedError)
        timeout,     // no fix in time (UpdateTimeoutError)
        serviceOff,  // no positioning method at all; a reading is never asked
    };

    explicit ScriptedPositionSource(Answer answer, QGeoCoordinate point = {})
        : QGeoPositionInfoSource(nullptr), answer_(answer), point_(point) {}

    int readings() const { return readings_; }

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override {
        return answer_ == Answer::serviceOff ? NoPositioningMethods : AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 100; }
    Error error() const override { return error_; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int = 0) override {
        ++readings_;
        QTimer::singleShot(0, this, [this] {
            switch (answer_) {
                case Answer::position:
                    error_ = NoError;
                    emit positionUpdated(QGeoPositionInfo(point_, QDateTime::currentDateTimeUtc()));
                    return;
                case Answer::refused:
                    return fail(AccessError);
                case Answer::closed:
                    return fail(ClosedError);
                case Answer::timeout:
                case Answer::serviceOff:
                    return fail(UpdateTimeoutError);
            }
        });
    }

private:
    void fail(Error error) {
        error_ = error;
        emit errorOccurred(error);
    }

    Answer answer_;
    QGeoCoordinate point_;
    Error error_ = NoError;
    int readings_ = 0;
};

}  // namespace testing
