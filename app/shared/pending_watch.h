#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>

// Tells whether a pending result still waits. Takes anything with a
// future() (engine::Completer and its kin); completing and failing both end
// the wait, the failure itself stays the owner's business. Deleting the
// watch first is safe: the result, when it comes, finds nobody to tell.
class PendingWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A later call replaces the earlier result.
    template <class Pending>
    void watch(const Pending& pending) {
        follow(settled(pending.future()));
    }
    void clear();
    bool waiting() const { return waiting_; }

signals:
    void waitingChanged(bool waiting);

private:
    template <class T>
    static QCoro::Task<> settled(QCoro::Task<T> pending) {
        try {
            co_await pending;
        } catch (...) {
        }
    }
    void follow(QCoro::Task<> settled);
    QCoro::Task<> awaitSettled(QCoro::Task<> settled, int generation);
    void setWaiting(bool waiting);

    bool waiting_ = false;
    // Tells a late result of a replaced one apart from the current one.
    int generation_ = 0;
};
