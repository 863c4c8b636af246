#pragma once

#include <QDBusContext>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

namespace testing {

// Stands in for the desktop's screen saver (org.freedesktop.ScreenSaver) on
// a private bus: records what it was asked and hands out cookies. Safe to
// read from another thread than its own, so it may answer on a thread of its
// own, as a service in another program would.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kObject = "/org/freedesktop/ScreenSaver";

    struct Call {
        QString method;
        uint cookie = 0;
        // The application named by an Inhibit call.
        QString application;
        bool operator==(const Call&) const = default;
    };
    static Call inhibit(uint cookie, const QString& application) { return {"Inhibit", cookie, application}; }
    static Call unInhibit(uint cookie) { return {"UnInhibit", cookie, {}}; }

    QList<Call> calls() const;
    void forget();
    // Takes Inhibit calls without ever answering them.
    void setSilent(bool silent);

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);

private:
    mutable QMutex mutex_;
    QList<Call> calls_;
    bool silent_ = false;
    uint nextCookie_ = 4711;
};

char* toString(const FakeScreenSaver::Call& call);

}  // namespace testing
