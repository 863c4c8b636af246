#pragma once

#include <qcoro/qcorotask.h>
#include <QElapsedTimer>
#include <chrono>
#include <optional>

// Spaces the requests to one service: each caller waits for its own turn,
// turns at least one interval apart, in the order they were asked for.
class RequestThrottle {
public:
    explicit RequestThrottle(std::chrono::milliseconds interval);

    void setInterval(std::chrono::milliseconds interval) { interval_ = interval; }
    std::chrono::milliseconds interval() const { return interval_; }

    // Completes when the caller's turn has come.
    QCoro::Task<> turn();

private:
    std::chrono::milliseconds interval_;
    QElapsedTimer clock_;
    std::optional<qint64> lastTurn_;
};
