#pragma once

#include "services/analytics/crahslytics_service.h"

// Crash reporting switched off: nothing is reported.
class CrahslyticsServiceWeb : public CrahslyticsService {
public:
    void init() override {}
    void onMainError(const std::exception_ptr&, const QString&) override {}
};
