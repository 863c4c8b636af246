// One start of the program as far as the single-instance rule goes:
// "single_instance_probe SOCKET LOCK LINK MS". The copy that runs prints
// "running", then the first link handed to it, and ends (or after MS
// without one); a later copy prints "handed" or "failed" and ends.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "host/single_instance.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) return 2;
    host::SingleInstance instance(arguments[1], arguments[2]);
    switch (instance.start(arguments[3])) {
        case host::SingleInstance::Start::handedOver:
            std::printf("handed\n");
            return 0;
        case host::SingleInstance::Start::failed:
            std::printf("failed\n");
            return 1;
        case host::SingleInstance::Start::running:
            break;
    }
    std::printf("running\n");
    std::fflush(stdout);
    QObject::connect(&instance, &host::SingleInstance::handOverReceived, &application,
                     [](const QString& link) {
                         std::printf("received %s\n", qUtf8Printable(link));
                         QCoreApplication::quit();
                     });
    QTimer::singleShot(arguments[4].toInt(), &application, &QCoreApplication::quit);
    return application.exec();
}
