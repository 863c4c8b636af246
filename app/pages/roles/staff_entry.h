#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "models/role.h"
#include "models/store.h"
#include "models/user.h"

// One person of a store as the staff screens see them: their membership,
// the role they are shown with (the member role, else the role their own
// invitation offers), whether the store still waits for them to accept, and
// whether they are the one signed in.
struct StaffEntry {
    User user{};
    std::optional<Role> memberRole{};
    std::optional<Role> shownRole{};
    bool pending = false;
    bool isMe = false;

    static StaffEntry of(const User& user, const Store& store, const std::optional<QString>& signedInUid);
    static QList<StaffEntry> of(const QList<User>& users, const Store& store,
                                const std::optional<QString>& signedInUid);

    // Everything a row shows is the same (users compare by uid alone).
    bool sameLook(const StaffEntry& other) const;
};

// Manager rights of the signed-in user in the store, from their member role
// there; none without one.
bool staffManager(const Store& store, const std::optional<QString>& signedInUid);

// The search text and the filters of the roles page.
struct StaffFilter {
    QString search;
    std::optional<Role> role;
    bool invitesOnly = false;

    // The entries whose name fuzzily matches the trimmed search, or whose
    // e-mail holds it ignoring case, or whose phone number holds it as typed,
    // best name score first; then only the pending ones, or only those shown
    // with the role. Without a search the given order stays.
    QList<StaffEntry> apply(const QList<StaffEntry>& entries) const;
};
