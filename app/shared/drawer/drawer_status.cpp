#include "shared/drawer/drawer_status.h"

engine::PersistedValue<bool>& drawerStatusStore() {
    static engine::PersistedValue<bool> value{QStringLiteral("drawerStatus"), true};
    return value;
}

bool drawerStatus() {
    return drawerStatusStore().value();
}
