#include "host/host_entry.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QThreadPool>

#include "engine/application.h"
#include "engine/engine_project.h"
#include "engine/local_time_zone.h"
#include "host/command_line.h"
#include "host/host_names.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "plugins/deep_links/start_link.h"

namespace host {
namespace {

constexpr QPoint kWindowOrigin(10, 10);
constexpr QSize kWindowSize(1280, 720);

// A Linux process inherits its parent's terminal (or has none, as a desktop
// launch wants), so there is no console to attach or open.
void openDebugConsole() {}

}  // namespace

int hostEntry(int argc, char** argv) {
    engine::readLocalTimeZoneOnce();
    const QStringList arguments = readCommandLineArguments(argc, argv);
    // Read when the graphics stack starts, so it must be set before the GUI is.
    if (requestsSoftwareRendering(arguments)) qputenv("LIBGL_ALWAYS_SOFTWARE", "1");

    // The web view's browser engine shares the window's graphics contexts; it
    // must be told before the application exists, though it loads much later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    engine::Application application(argc, argv);
    // Only the main window's closing ends the program; the logic hides windows it keeps.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance singleInstance;
    switch (singleInstance.start(plugins::startLink(arguments).value_or(QString()))) {
        case SingleInstance::Start::running:
            break;
        case SingleInstance::Start::handedOver:
            return 0;
        case SingleInstance::Start::failed:
            return 1;
    }

    // Fontconfig reads its configuration and the system's font caches before
    // the first text is laid out, most of that text's cost: a pool thread
    // does it while the logic loads (Qt's later call finds it done).
    QThreadPool::globalInstance()->start([] { FcInit(); });

    openDebugConsole();
    // Nothing to prepare in place of COM: Qt's objects need no per-thread set-up.

    engine::EngineProject project(QCoreApplication::applicationDirPath() + "/data");
    project.setEntrypointArguments(arguments);

    MainWindow window(project);
    if (!window.open(hostWindowTitle, kWindowOrigin, kWindowSize)) return 1;
    window.setExitOnClose(true);
    QObject::connect(&singleInstance, &SingleInstance::handOverReceived, &window,
                     &MainWindow::receiveHandOver);
    application.exec();
    return 0;
}

}  // namespace host
