/*
 * Puts two single-shot timers on a running reply, one for getting the request out and one for the
 * whole answer. Signals of the reply stop the timers as it advances. The first timer to run out is
 * recorded and aborts the reply, after which the caller can ask for the failure text.
 */
#include "interceptors/http_time_limits.h"

#include <QNetworkReply>
#include <QPointer>

namespace {

// "10 s", "0.3 s".
QString timeLimitText(std::chrono::milliseconds limit) {
    // 300 ms becomes 0.3 and prints as "0.3 s"; 10000 ms prints as "10 s".
    return QString::number(double(limit.count()) / 1000.0) + QStringLiteral(" s");
}

}  // namespace

ReplyTimeLimits::ReplyTimeLimits(QNetworkReply* reply, HttpTimeLimits limits) : limits_(limits) {
    // A finished reply emits no further finished signal to stop the timers, so they are not
    // started.
    if (reply->isFinished()) return;
    // Turns null if the reply is deleted first, and expire() then skips the abort.
    const QPointer<QNetworkReply> watched(reply);
    for (QTimer* timer : {&connect_, &transfer_}) {
        timer->setSingleShot(true);
        // A coarse timer may end a little before its limit.
        timer->setTimerType(Qt::PreciseTimer);
    }
    QObject::connect(&connect_, &QTimer::timeout, [this, watched] { expire(Expired::Connect, watched); });
    QObject::connect(&transfer_, &QTimer::timeout, [this, watched] { expire(Expired::Transfer, watched); });

    // Any sign that the request went out ends the connect limit: the first
    // progress or the answer's headers stand in when the sent signal is late.
    const auto connected = [this] { connect_.stop(); };
    // A report of 0 bytes does not show that anything has moved, so it leaves the limit running.
    const auto progressed = [this](qint64 bytes, qint64) {
        if (bytes > 0) connect_.stop();
    };
    // The timers are the context objects here, so these connections end with this object even when
    // the reply lives on.
    QObject::connect(reply, &QNetworkReply::requestSent, &connect_, connected);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &connect_, connected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &connect_, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &connect_, progressed);
    QObject::connect(reply, &QNetworkReply::finished, &transfer_, [this] {
        connect_.stop();
        transfer_.stop();
    });

    connect_.start(limits_.connect);
    transfer_.start(limits_.transfer);
}

void ReplyTimeLimits::expire(Expired which, QNetworkReply* reply) {
    // The first limit to run out wins; a later one must not change the reason.
    if (expired_ != Expired::None) return;
    // Recorded before the abort, because abort() emits finished and whoever hears it may ask at
    // once which limit ran out.
    expired_ = which;
    connect_.stop();
    transfer_.stop();
    if (reply) reply->abort();
}

// Meaningful only once expired() is true: without an expired limit it still gives the "No answer"
// text.
QString ReplyTimeLimits::failure(const QString& address) const {
    if (expired_ == Expired::Connect)
        return QStringLiteral("Could not connect to %1 within %2")
            .arg(address, timeLimitText(limits_.connect));
    return QStringLiteral("No answer from %1 within %2").arg(address, timeLimitText(limits_.transfer));
}
