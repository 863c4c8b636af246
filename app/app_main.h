#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <exception>

namespace engine {
class Engine;
}

// The logic's main: runs the start-up under the top-level error guard and
// returns once it has started. The arguments are not read; a start link
// reaches the logic through the deep-links plugin.
void appMain(engine::Engine& engine, const QStringList& arguments);

// The start-up sequence.
QCoro::Task<> runMain();

// Makes every error that asynchronous work leaves unhandled end up as one
// "[AsyncZoneError]: " entry of the log.
void installErrorGuard();
void logUncaughtError(const std::exception_ptr& error, const QString& stack);
