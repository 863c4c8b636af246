/*
 * Leaves clients hanging, after or before their connection is accepted; the constructor sets
 * everything up and throws if it cannot.
 */
#include "tests/support/stalled_server.h"

#include <stdexcept>

namespace testing {

StalledServer::StalledServer(Kind kind) {
    // The accepted sockets stay children of the server, open until it ends.
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (server_.nextPendingConnection()) ++connections_;
    });
    // Must come before listen(), which passes the size to the system.
    if (kind == Kind::Full) server_.setListenBacklogSize(0);
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the stalled server cannot listen");
    if (kind == Kind::Full) {
        // Paused first, or the filler would be accepted and its place freed.
        server_.pauseAccepting();
        filler_.connectToHost(QHostAddress::LocalHost, server_.serverPort());
        if (!filler_.waitForConnected(5000)) throw std::runtime_error("the stalled server cannot be filled");
    }
}

QString StalledServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

}  // namespace testing
