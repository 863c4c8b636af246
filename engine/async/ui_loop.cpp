/*
 * Queues work on the application object's event loop, with runGuarded around the call once its
 * turn comes.
 */
#include "engine/async/ui_loop.h"

#include <QCoreApplication>

#include "engine/error_guard.h"

namespace engine {

void postToUiLoop(std::function<void()> function) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [function = std::move(function)] { runGuarded(function); },
        Qt::QueuedConnection);
}

}  // namespace engine
