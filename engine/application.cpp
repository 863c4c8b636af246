/*
 * Wraps Qt's event delivery in a catch-all, because an exception must not unwind through Qt's own
 * event loop.
 */
#include "engine/application.h"

#include "engine/error_guard.h"
#include "engine/log_redaction.h"

namespace engine {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installLogRedaction();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaught(std::current_exception());
        // The event counts as not handled.
        return false;
    }
}

}  // namespace engine
