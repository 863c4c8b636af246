#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace host {

// One running copy per user: a later start hands its start link to the
// running copy through a local socket and ends; the running copy listens on
// that socket for as long as it runs.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString serverName = defaultServerName());

    // A socket in the user's runtime folder, named after the main window's class and title.
    static QString defaultServerName();
    QString serverName() const { return serverName_; }

    // Gives the link to a running copy; false when no copy answers.
    bool handOver(const QString& link);
    // Starts taking hand-overs. A socket left behind by a copy that ended
    // without removing it is replaced.
    bool listen();

signals:
    // The link is empty when the later start had none.
    void handOverReceived(const QString& link);

private:
    void acceptConnections();

    QString serverName_;
    QLocalServer server_;
};

}  // namespace host
