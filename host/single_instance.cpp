#include "host/single_instance.h"

#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "host/host_names.h"
#include "host/utf8_text.h"

namespace host {
namespace {

// How long a later start waits for the running copy to answer.
constexpr int kAnswerTimeoutMs = 500;
// Longer than any link; a peer sending more is not handing a link over.
constexpr qsizetype kMaxLinkBytes = 64 * 1024;

}  // namespace

SingleInstance::SingleInstance(QString serverName) : serverName_(std::move(serverName)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::defaultServerName() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/' + hostWindowClassName +
           '-' + hostWindowTitle;
}

bool SingleInstance::handOver(const QString& link) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kAnswerTimeoutMs)) return false;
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
