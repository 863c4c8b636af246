#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace testing {

// A loopback server that never answers, on a free port. Silent: it accepts
// every connection and keeps it open without reading or writing. Full: its
// one-place queue of connections to accept is taken by one of its own and
// never emptied, so no other connection is ever made.
class StalledServer {
public:
    enum class Kind { Silent, Full };

    explicit StalledServer(Kind kind = Kind::Silent);

    QString baseUrl() const;
    // Connections accepted so far.
    int connections() const { return connections_; }

private:
    QTcpServer server_;
    QTcpSocket filler_;
    int connections_ = 0;
};

}  // namespace testing
