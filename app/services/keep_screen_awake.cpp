#include "services/keep_screen_awake.h"

#include <qcoro/qcorodbuspendingcall.h>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>

#include "utils/file_logger.h"

namespace {

constexpr auto kScreenSaverService = "org.freedesktop.ScreenSaver";
constexpr auto kScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr auto kScreenSaverInterface = "org.freedesktop.ScreenSaver";
// Shown by desktops that list what keeps the screen on; the translations are
// still loading when the screen saver is asked.
constexpr auto kScreenSaverApplication = "Tavok Quilm";
constexpr auto kScreenSaverReason = "Keeps the screen on while the app is open";

QDBusMessage screenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverInterface,
                                          method);
}

void logUnavailable(const QString& reason) {
    FileLogger::log(QStringLiteral("Keep-screen-awake is not available: ") + reason);
}

}  // namespace

KeepScreenAwake::KeepScreenAwake(const QDBusConnection& bus, std::chrono::milliseconds answerLimit)
    : bus_(bus), answerLimit_(answerLimit) {}

KeepScreenAwake::~KeepScreenAwake() {
    release();
}

QCoro::Task<> KeepScreenAwake::enable() {
    wanted_ = true;
    if (cookie_ || asking_) co_return;
    if (!bus_.isConnected()) {
        logUnavailable(QStringLiteral("no session bus (%1)").arg(bus_.lastError().message()));
        co_return;
    }
    QDBusMessage call = screenSaverCall("Inhibit");
    call << QString::fromLatin1(kScreenSaverApplication) << QString::fromLatin1(kScreenSaverReason);
    // Asynchronous and limited: a screen saver that is slow to answer never
    // holds the start-up up.
    QDBusConnection bus = bus_;
    QPointer<KeepScreenAwake> self(this);
    asking_ = true;
    QDBusPendingCall pending = bus.asyncCall(call, int(answerLimit_.count()));
    const QDBusMessage reply = co_await pending;
    bool isCookie = false;
    const uint cookie = reply.arguments().isEmpty() ? 0 : reply.arguments().constFirst().toUInt(&isCookie);
    const bool granted = reply.type() == QDBusMessage::ReplyMessage && isCookie;
    if (!self || !self->wanted_) {
        // Released (or gone) while asking: the screen must not stay awake.
        if (granted) bus.send(screenSaverCall("UnInhibit") << cookie);
        if (self) self->asking_ = false;
        co_return;
    }
    asking_ = false;
    if (!granted) {
        logUnavailable(reply.type() == QDBusMessage::ErrorMessage
                           ? reply.errorName() + QStringLiteral(": ") + reply.errorMessage()
                           : QStringLiteral("the screen saver gave no cookie"));
        co_return;
    }
    cookie_ = cookie;
}

void KeepScreenAwake::release() {
    wanted_ = false;
    if (!cookie_) return;
    const uint cookie = *cookie_;
    cookie_.reset();
    // Waited for, within the limit: at exit the loop no longer runs, and the
    // request must have left before the connection closes.
    const QDBusMessage reply =
        bus_.call(screenSaverCall("UnInhibit") << cookie, QDBus::Block, int(answerLimit_.count()));
    if (reply.type() == QDBusMessage::ErrorMessage)
        FileLogger::log(QStringLiteral("The screen saver was not released: ") + reply.errorName() +
                        QStringLiteral(": ") + reply.errorMessage());
}
