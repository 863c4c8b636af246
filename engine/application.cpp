#include "engine/application.h"

#include "engine/error_guard.h"

namespace engine {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaught(std::current_exception());
        return false;
    }
}

}  // namespace engine
