#pragma once

#include <QString>
#include <array>
#include <exception>

// Crash reporting, handed the errors the top-level guard catches. Switched
// off by configuration: the instance in use is the one that does nothing.
class CrahslyticsService {
public:
    virtual ~CrahslyticsService() = default;

    virtual void init() = 0;
    virtual void onMainError(const std::exception_ptr& error, const QString& stackTrace) = 0;

    // Each flag turns crash reporting on; all are off.
    static constexpr std::array<bool, 3> allowdList{false, false, false};
    static bool allowed();
    static bool notAllowed() { return !allowed(); }

    // Chosen at the first use and kept: the reporting variant when allowed,
    // else the one that does nothing.
    static CrahslyticsService& instance();
};
