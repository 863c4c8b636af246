/*
 * Takes over Qt's process-wide message handler for the object's lifetime and diverts warnings and
 * criticals into a list between start() and stop(). The static handler finds the object through
 * installed_, and the mutex guards the flag and the list.
 */
#include "tests/screens/warning_recorder.h"

#include <stdexcept>

WarningRecorder::WarningRecorder() {
    // Thrown before anything changes, so the first recorder stays installed.
    if (installed_) throw std::logic_error("a warning recorder is already installed");
    installed_ = this;
    previous_ = qInstallMessageHandler(&WarningRecorder::handle);
}

WarningRecorder::~WarningRecorder() {
    qInstallMessageHandler(previous_);
    installed_ = nullptr;
}

void WarningRecorder::start() {
    const QMutexLocker lock(&mutex_);
    messages_.clear();
    recording_ = true;
}

QStringList WarningRecorder::stop() {
    const QMutexLocker lock(&mutex_);
    recording_ = false;
    // Leaves the list empty, so a second stop() returns nothing.
    return std::exchange(messages_, {});
}

void WarningRecorder::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    WarningRecorder* recorder = installed_;
    if (recorder && (type == QtWarningMsg || type == QtCriticalMsg)) {
        const QMutexLocker lock(&recorder->mutex_);
        if (recorder->recording_) {
            recorder->messages_ << (type == QtWarningMsg ? QStringLiteral("warning: ")
                                                         : QStringLiteral("critical: ")) +
                                       message;
            return;
        }
    }
    // The lock ended with its block, so the earlier handler runs without the mutex held.
    if (recorder && recorder->previous_) recorder->previous_(type, context, message);
}
