/*
 * Prints main errors to the debug output, whether or not init() has set the collecting flag.
 */
#include "services/analytics/crahslytics_service_io.h"

#include <QDebug>

#include "engine/error_guard.h"

void CrahslyticsServiceIO::init() {
    if (notAllowed()) return;
    collecting_ = true;
}

void CrahslyticsServiceIO::onMainError(const std::exception_ptr& error, const QString& /*stackTrace*/) {
    qDebug().noquote() << "-- Main Error --:" << engine::describeError(error);
}
