/*
 * Picks the crash reporter from the flags in allowdList at first use and hands out that same
 * object afterwards.
 */
#include "services/analytics/crahslytics_service.h"

#include <algorithm>
#include <memory>

#include "services/analytics/crahslytics_service_io.h"
#include "services/analytics/crahslytics_service_web.h"

bool CrahslyticsService::allowed() {
    // One true flag is enough; with all three false, instance() makes the CrahslyticsServiceWeb
    // variant.
    return std::any_of(allowdList.begin(), allowdList.end(), [](bool flag) { return flag; });
}

CrahslyticsService& CrahslyticsService::instance() {
    static const std::unique_ptr<CrahslyticsService> chosen =
        allowed() ? std::unique_ptr<CrahslyticsService>(std::make_unique<CrahslyticsServiceIO>())
                  : std::unique_ptr<CrahslyticsService>(std::make_unique<CrahslyticsServiceWeb>());
    return *chosen;
}
