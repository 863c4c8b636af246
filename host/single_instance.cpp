#include "host/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <memory>

#include "host/host_names.h"
#include "host/utf8_text.h"
#include "plugins/cloud_database/cloud_database_bridge.h"

namespace host {
namespace {

// How long a later start waits for the running copy to answer.
constexpr int kAnswerTimeoutMs = 500;
// Longer than any link; a peer sending more is not handing a link over.
constexpr qsizetype kMaxLinkBytes = 64 * 1024;
// How long a start that lost the lock waits for the winner to listen.
constexpr int kStartingCopyWaitMs = 10'000;
constexpr int kRetryPauseMs = 20;

}  // namespace

SingleInstance::SingleInstance(QString serverName, QString lockPath)
    : serverName_(std::move(serverName)), lockPath_(std::move(lockPath)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() {
    // Whoever comes next finds no socket that answers before the lock is free.
    server_.close();
    lock_.reset();
}

QString SingleInstance::defaultServerName() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/' + hostWindowClassName +
           '-' + hostWindowTitle;
}

QString SingleInstance::defaultLockPath() {
    return QFileInfo(plugins::CloudDatabaseBridge::defaultDatabaseFile()).absolutePath() + "/running.lock";
}

SingleInstance::Start SingleInstance::start(const QString& link) {
    if (claim()) return listen() ? Start::running : Start::failed;
    if (handOver(link, kStartingCopyWaitMs)) return Start::handedOver;
    std::fprintf(stderr, "tavok: another copy holds %s but does not answer\n", qUtf8Printable(lockPath_));
    return Start::failed;
}

bool SingleInstance::claim() {
    if (lock_ && lock_->isLocked()) return true;
    QDir().mkpath(QFileInfo(lockPath_).absolutePath());
    auto lock = std::make_unique<QLockFile>(lockPath_);
    // A copy runs for days: the lock is stale only when its process is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

bool SingleInstance::handOver(const QString& link, int waitMs) {
    QLocalSocket socket;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(kAnswerTimeoutMs)) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(kRetryPauseMs);
    }
    socket.write(link.toUtf8());
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kAnswerTimeoutMs)) {
    }
    if (socket.bytesToWrite() > 0)
        std::fprintf(stderr, "tavok: the start link could not be handed over: %s\n",
                     qUtf8Printable(socket.errorString()));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kAnswerTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    // Only called when no copy answered, so a socket still there is stale.
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(serverName_)) return true;
    std::fprintf(stderr, "tavok: later starts cannot reach this one: %s\n",
                 qUtf8Printable(server_.errorString()));
    return false;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            *received += socket->readAll();
            if (received->size() <= kMaxLinkBytes) return;
            socket->abort();
            socket->deleteLater();
        });
        // The sender closes its end once the whole link is written.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            *received += socket->readAll();
            socket->deleteLater();
            if (received->size() <= kMaxLinkBytes) emit handOverReceived(utf8Text(*received));
        });
    }
}

}  // namespace host
