#pragma once

#include <qcoro/qcorotask.h>
#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <optional>

// Keeps the screen awake while the app runs: the desktop's screen saver
// (org.freedesktop.ScreenSaver on the session bus) is asked once not to blank
// the screen, and is released when this ends. Not essential: without a bus or
// without such a service the reason is logged and the app goes on.
class KeepScreenAwake : public QObject {
    Q_OBJECT

public:
    // How long the screen saver may take to answer: start-up and exit never
    // wait longer than this on it.
    static constexpr std::chrono::milliseconds kAnswerLimit{2000};

    explicit KeepScreenAwake(const QDBusConnection& bus,
                             std::chrono::milliseconds answerLimit = kAnswerLimit);
    // Releases the screen saver, waiting for it at most the answer limit.
    ~KeepScreenAwake() override;

    // Asks the screen saver to keep the screen awake, once: later calls, and
    // calls while the first one waits for its answer, do nothing. Never fails.
    QCoro::Task<> enable();
    // Lets the screen saver blank the screen again; nothing when it was not held.
    void release();

    // The screen saver agreed and has not been released.
    bool enabled() const { return cookie_.has_value(); }

private:
    QDBusConnection bus_;
    std::chrono::milliseconds answerLimit_;
    // Whether the screen should stay awake: a release while the screen saver
    // has not answered yet gives its late answer back.
    bool wanted_ = false;
    bool asking_ = false;
    // The screen saver's token for this app's request.
    std::optional<uint> cookie_;
};
