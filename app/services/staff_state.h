#pragma once

#include <QList>

#include "engine/async/subscription.h"
#include "engine/async/value_subject.h"
#include "models/user.h"

// What the roles service keeps: the current store's members and invitees, live.
struct StaffState {
    StaffState() = default;
    StaffState(const StaffState&) = delete;
    StaffState& operator=(const StaffState&) = delete;
    // Stops the feed and ends the list's listeners.
    ~StaffState() {
        feed.cancel();
        list.close();
    }

    engine::ValueSubject<QList<User>> list;
    engine::Subscription feed;
};
