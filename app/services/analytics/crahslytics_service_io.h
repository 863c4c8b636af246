#pragma once

#include "services/analytics/crahslytics_service.h"

// Crash reporting to a crash service. This build has no crash service, so a
// report goes no further than the debug output.
class CrahslyticsServiceIO : public CrahslyticsService {
public:
    // Does nothing unless crash reporting is allowed.
    void init() override;
    // Prints "-- Main Error --: " and the error.
    void onMainError(const std::exception_ptr& error, const QString& stackTrace) override;

    bool isCollecting() const { return collecting_; }

private:
    bool collecting_ = false;
};
