#pragma once

#include <qcoro/qcorotask.h>
#include <QDebug>

#include "mixin/app_lifecycle.h"
#include "mixin/page_lifecycle_log.h"

// Registers the page as an observer of the application's life cycle (which
// also brings it the back requests) and prints each change.
template <class Base>
class AppState : public Base, public AppObserver {
public:
    using Base::Base;
    // A page deleted without leaving the screen tree first is not told again.
    ~AppState() override { AppLifecycle::removeObserver(this); }

    QCoro::Task<> didChangeAppLifecycleState(AppLifecycleState state) override {
        switch (state) {
            case AppLifecycleState::detached:
                appDetached();
                break;
            case AppLifecycleState::resumed:
                appResume();
                break;
            case AppLifecycleState::inactive:
                appInactive();
                break;
            case AppLifecycleState::hidden:
                appHidden();
                break;
            case AppLifecycleState::paused:
                appPaused();
                break;
        }
        co_return;
    }

protected:
    void initState() override {
        qCDebug(pageLifecycleLog) << "life-cycle observer";
        AppLifecycle::addObserver(this);
        Base::initState();
    }

    void dispose() override {
        AppLifecycle::removeObserver(this);
        qCDebug(pageLifecycleLog) << "life-cycle observer removed";
        Base::dispose();
    }

    void appDetached() { qDebug("App is in detached"); }
    void appResume() { qDebug("App is in the foreground (resumed)"); }
    void appInactive() { qDebug("App is in inactive state"); }
    void appHidden() { qDebug("App is in hidden"); }
    void appPaused() { qDebug("App is in the background (paused)"); }
};
