#pragma once

#include <QObject>

#include "engine/async/subscription.h"

// Tells the router to check the location again whenever the signed-in user
// or the current store changes.
class RouteListenable : public QObject {
    Q_OBJECT
public:
    RouteListenable();
    ~RouteListenable() override;

signals:
    void changed();

private:
    engine::Subscription user_;
    engine::Subscription store_;
};
