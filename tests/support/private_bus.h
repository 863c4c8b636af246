#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing {

// A D-Bus session bus of the test's own, so no desktop service is reached.
class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }

    // Starts the bus daemon (the program's path) and gives the bus's address;
    // empty when the daemon did not start.
    QString start(const QString& program) {
        const QString config = folder_.filePath("bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(folder_.path())
                .toUtf8());
        file.close();
        daemon_.start(program, {"--config-file=" + config, "--print-address", "--nofork"});
        if (!daemon_.waitForReadyRead(10000)) return {};
        return QString::fromUtf8(daemon_.readLine()).trimmed();
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
};

}  // namespace testing
