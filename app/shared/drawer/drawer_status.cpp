/*
 * One shared value, created on first use, serves all callers here; its setting defaults to true.
 */
#include "shared/drawer/drawer_status.h"

engine::PersistedValue<bool>& drawerStatusStore() {
    static engine::PersistedValue<bool> value = makeDrawerStatusStore();
    return value;
}

engine::PersistedValue<bool> makeDrawerStatusStore() {
    return {QStringLiteral("drawerStatus"), true};
}

bool drawerStatus() {
    return drawerStatusStore().value();
}
