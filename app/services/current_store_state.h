#pragma once

#include <QString>
#include <optional>

#include "engine/async/persisted_value.h"
#include "engine/async/subscription.h"
#include "engine/async/value_subject.h"
#include "models/store.h"

// What the store service keeps: the store chosen on this machine, and the
// current store id and store derived from it and the signed-in user.
struct CurrentStoreState {
    // The stored choice is the seed, so the id is right from the first value.
    CurrentStoreState();
    CurrentStoreState(const CurrentStoreState&) = delete;
    CurrentStoreState& operator=(const CurrentStoreState&) = delete;
    // Stops the feeds and ends the subjects' listeners.
    ~CurrentStoreState();

    engine::PersistedValue<std::optional<QString>> localId;
    engine::ValueSubject<std::optional<QString>> id;
    engine::ValueSubject<std::optional<Store>> store;
    engine::Subscription idFeed;
    engine::Subscription storeFeed;
};
