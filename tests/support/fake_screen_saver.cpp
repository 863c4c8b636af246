/*
 * Records the calls it answers under a mutex and numbers Inhibit calls with rising cookies, so a
 * test can match each UnInhibit to its Inhibit.
 */
#include "tests/support/fake_screen_saver.h"

#include <QMutexLocker>
#include <QTest>

namespace testing {

QList<FakeScreenSaver::Call> FakeScreenSaver::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

void FakeScreenSaver::forget() {
    QMutexLocker lock(&mutex_);
    calls_.clear();
}

void FakeScreenSaver::setSilent(bool silent) {
    QMutexLocker lock(&mutex_);
    silent_ = silent;
}

uint FakeScreenSaver::Inhibit(const QString& application, const QString& /*reason*/) {
    QMutexLocker lock(&mutex_);
    if (silent_) {
        // A delayed reply tells Qt to send nothing, so the returned 0 is dropped. The call is not
        // recorded and uses up no cookie.
        setDelayedReply(true);
        return 0;
    }
    const uint cookie = nextCookie_++;
    calls_.append(inhibit(cookie, application));
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie) {
    QMutexLocker lock(&mutex_);
    calls_.append(unInhibit(cookie));
}

char* toString(const FakeScreenSaver::Call& call) {
    return QTest::toString(call.method + '(' + QString::number(call.cookie) + ", " + call.application + ')');
}

}  // namespace testing
