#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace host {

// One running copy per back end: the copy that holds the lock beside the
// back end's files runs; a later start hands its start link to it through a
// local socket and ends. The running copy listens on that socket for as long
// as it runs.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString serverName = defaultServerName(), QString lockPath = defaultLockPath());
    ~SingleInstance() override;

    // A socket in the user's runtime folder, named after the main window's class and title.
    static QString defaultServerName();
    // Beside the embedded back end's documents.
    static QString defaultLockPath();
    QString serverName() const { return serverName_; }

    enum class Start { running, handedOver, failed };
    // Becomes the running copy, listening, when it takes the lock; else
    // hands the link to the copy holding it, waiting for it to listen as
    // long as it may still be starting. Of two starts at one moment exactly
    // one runs.
    Start start(const QString& link);

    // Takes the lock that makes this the running copy; false while a live
    // copy holds it (a lock left by a copy that ended is taken over).
    bool claim();
    // Gives the link to a running copy, trying again for waitMs while none
    // answers; false when no copy answered.
    bool handOver(const QString& link, int waitMs = 0);
    // Starts taking hand-overs. A socket left behind by a copy that ended
    // without removing it is replaced.
    bool listen();

signals:
    // The link is empty when the later start had none.
    void handOverReceived(const QString& link);

private:
    void acceptConnections();

    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace host
