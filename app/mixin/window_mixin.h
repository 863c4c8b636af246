/*
 * Listens to the application-wide focus signal from initState to dispose and calls onWindowFocus,
 * which by default calls setState, when the page's own window gains focus.
 */
#pragma once

#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

#include "mixin/page_lifecycle_log.h"

// Rebuilds the page each time its window gains focus.
template <class Base>
class WindowMixin : public Base {
public:
    using Base::Base;

protected:
    void initState() override {
        qCDebug(pageLifecycleLog) << "window listener";
        windowListener =
            QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
                // The signal passes null when no window of the application has focus, and
                // otherwise may name another window.
                if (focused && focused == this->window()->windowHandle()) onWindowFocus();
            });
        Base::initState();
    }

    void dispose() override {
        QObject::disconnect(windowListener);
        qCDebug(pageLifecycleLog) << "window listener removed";
        Base::dispose();
    }

    virtual void onWindowFocus() { this->setState(); }

private:
    QMetaObject::Connection windowListener;
};
