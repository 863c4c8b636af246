/*
 * Turns users and a store into staff entries, then searches, ranks and filters them. An entry is a
 * snapshot: it has to be made anew when the user or the store changes.
 */
#include "pages/roles/staff_entry.h"

#include <algorithm>

#include "services/search/search_algos.h"

StaffEntry StaffEntry::of(const User& user, const Store& store, const std::optional<QString>& signedInUid) {
    StaffEntry entry;
    entry.user = user;
    entry.memberRole = roleIn(store.employees, user.uid);
    // Membership goes before an invitation; someone with neither is left without a shown role.
    entry.shownRole = entry.memberRole ? entry.memberRole : user.hasInvite(store.id);
    entry.pending = store.invites.contains(user.uid);
    entry.isMe = signedInUid && *signedInUid == user.uid;
    return entry;
}

QList<StaffEntry> StaffEntry::of(const QList<User>& users, const Store& store,
                                 const std::optional<QString>& signedInUid) {
    QList<StaffEntry> entries;
    entries.reserve(users.size());
    for (const User& user : users) entries << of(user, store, signedInUid);
    return entries;
}

bool StaffEntry::sameLook(const StaffEntry& other) const {
    // Comparing the users' JSON maps catches a change in any field written there.
    return memberRole == other.memberRole && shownRole == other.shownRole && pending == other.pending &&
           isMe == other.isMe && user.json().toMap() == other.user.json().toMap();
}

bool staffManager(const Store& store, const std::optional<QString>& signedInUid) {
    if (!signedInUid) return false;
    const auto role = roleIn(store.employees, *signedInUid);
    return role && role->hasManager();
}

QList<StaffEntry> StaffFilter::apply(const QList<StaffEntry>& entries) const {
    const QString query = search.trimmed();
    QList<StaffEntry> kept;
    if (query.isEmpty()) {
        kept = entries;
    } else {
        const QString lowerQuery = query.toLower();
        QList<std::pair<int, StaffEntry>> scored;
        for (const StaffEntry& entry : entries) {
            const SeachResulte name = SearchAlgos::fuzzyMatch(query, entry.user.displayName());
            const bool byEmail = entry.user.email && entry.user.email->toLower().contains(lowerQuery);
            const bool byPhone = entry.user.phoneNumber && entry.user.phoneNumber->contains(query);
            if (name.matched || byEmail || byPhone) scored.append({name.score, entry});
        }
        // Stable, so equal scores keep their given order: 3, 5, 3 becomes 5, then the first 3,
        // then the second. People found by e-mail or phone alone are ranked by their name score
        // too.
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [score, entry] : scored) kept << entry;
    }
    // Pending wins if both filters are set.
    if (invitesOnly) {
        kept.removeIf([](const StaffEntry& entry) { return !entry.pending; });
    } else if (role) {
        // An entry without a shown role differs from any role and drops out.
        kept.removeIf([this](const StaffEntry& entry) { return entry.shownRole != role; });
    }
    return kept;
}
