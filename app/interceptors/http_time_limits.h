#pragma once

#include <QString>
#include <QTimer>
#include <chrono>

class QNetworkReply;

// How long one HTTP call may take, both counted from sending: until its
// request has gone out (connection made, request written), and until the
// whole answer has arrived.
struct HttpTimeLimits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds transfer{30'000};
};

// Holds a running reply to its limits: the first limit that runs out aborts
// the reply, and the caller, once the reply has finished, learns which one
// it was. Lives while the caller waits for the reply.
class ReplyTimeLimits {
public:
    ReplyTimeLimits(QNetworkReply* reply, HttpTimeLimits limits);
    ReplyTimeLimits(const ReplyTimeLimits&) = delete;
    ReplyTimeLimits& operator=(const ReplyTimeLimits&) = delete;

    bool expired() const { return expired_ != Expired::None; }
    // What ran out, naming the address: "Could not connect to <address>
    // within 10 s" or "No answer from <address> within 30 s".
    QString failure(const QString& address) const;

private:
    enum class Expired { None, Connect, Transfer };
    void expire(Expired which, QNetworkReply* reply);

    HttpTimeLimits limits_;
    Expired expired_ = Expired::None;
    QTimer connect_;
    QTimer transfer_;
};
