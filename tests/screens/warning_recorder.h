#pragma once

#include <QMutex>
#include <QStringList>
#include <QtMessageHandler>

// Keeps the warnings and critical messages printed while it is recording,
// from any thread; other messages go on to the handler installed before.
// One recorder at a time.
class WarningRecorder {
public:
    WarningRecorder();
    ~WarningRecorder();
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    // Recording starts with a clean list; outside a recording messages pass on.
    void start();
    // Stops recording and hands over what was kept.
    QStringList stop();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline WarningRecorder* installed_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    bool recording_ = false;
    QStringList messages_;
};
