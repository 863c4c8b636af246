/*
 * Follows the staff of the current store and changes who belongs to it and in which role.
 * Membership is kept twice, in the store's employees and invites maps and in the user's stores and
 * invites maps, so each change puts both documents into one batch. employees feeds the shared list
 * from the store stream through staffOf and sortedByRole. A link's invitations are recorded by
 * handleFirstInviteLink or turned into membership by acceptInvites. removeEmployee and updateRole
 * first weigh the signed-in user's role against the target's.
 */
#include "services/roles_service.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>

#include "engine/async/first_where.h"
#include "engine/async/subscription.h"
#include "engine/database/database_error.h"
#include "extensions/my_string.h"
#include "services/app_services.h"
#include "services/auth_service.h"
#include "services/database/collection_reference.h"
#include "services/database/database_field.h"
#include "services/database/database_query.h"
#include "services/database/write_batch.h"
#include "services/dynamic_link_service.h"
#include "services/failure_text.h"
#include "services/service_ui.h"
#include "services/staff_state.h"
#include "services/store_service.h"
#include "services/uri_extension.h"

namespace {

using OptionalStore = std::optional<Store>;

// Refuses with the translation of the key in the interface language.
[[noreturn]] void refuseRoleChange(const char* key) {
    throw std::runtime_error(MyString::tr(QString::fromLatin1(key)).toStdString());
}

// In the app's own words and the interface language, as every page says failures.
void sayFailure(const std::exception_ptr& failure) {
    const QString text = FailureText::shown(failure);
    // A failure that has no text to show raises no banner.
    if (!text.isEmpty()) ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, text);
}

OptionalStore rolesCurrentStore() {
    // A stream without a value yet and a stream saying that no store is selected both come out as
    // nothing.
    return StoreService::store().value().value_or(std::nullopt);
}

// The signed-in user's role in the store, from the store's side.
std::optional<Role> actorRole(const Store& store) {
    const auto uid = AuthService::uid();
    return uid ? roleIn(store.employees, *uid) : std::nullopt;
}

// A member's role, else the role the person's invitation offers.
std::optional<Role> roleOf(const User& user, const Store& store) {
    // The store's own map goes before the invitation noted in the user's profile.
    if (auto member = roleIn(store.employees, user.uid)) return member;
    return user.hasInvite(store.id);
}

DocumentReference storeDocument(const QString& storeId) {
    return RolesService::db().doc(QStringLiteral("stores/") + storeId);
}

DocumentReference userDocument(const QString& uid) {
    return RolesService::db().doc(QStringLiteral("users/") + uid);
}

QVariantMap entry(const QString& map, const QString& key, const QVariant& value) {
    // The dotted key names one entry inside the map: "invites", "s1" gives "invites.s1". An update
    // with it leaves the map's other entries alone, where writing the whole map would replace
    // them.
    return {{map + u'.' + key, value}};
}

// The members first, then the invitees, each id once.
QVariantList memberIds(const Store& store) {
    // Someone listed both as employee and as invitee is asked for once.
    QVariantList ids;
    for (const auto* roles : {&store.employees, &store.invites})
        for (const auto& [uid, role] : *roles)
            if (!ids.contains(uid)) ids.append(uid);
    return ids;
}

QList<User> sortedByRole(const engine::db::QuerySnapshot& snapshot, const Store& store) {
    QList<User> users;
    for (const auto& document : snapshot.documents) {
        // An id in the store's maps may have no profile document behind it.
        if (!document.data) continue;
        try {
            users.append(User::fromJson(*document.data));
        } catch (const std::exception& error) {
            // One unreadable profile leaves the rest of the staff listed.
            qWarning().noquote() << "staff: profile" << document.id << "cannot be read:" << error.what();
        }
    }
    // Someone without a role ranks -1, which puts them last as long as roles convert to 0 or more.
    const auto rank = [&store](const User& user) {
        const auto role = roleOf(user, store);
        return role ? int(*role) : -1;
    };
    // The sort is stable, so people with equal roles keep the order of the snapshot.
    std::stable_sort(users.begin(), users.end(),
                     [&rank](const User& a, const User& b) { return rank(a) > rank(b); });
    return users;
}

engine::Stream<QList<User>> staffOf(const OptionalStore& store) {
    const QVariantList ids = store ? memberIds(*store) : QVariantList();
    // With nobody to look up there is no query; the empty list is sent at once, so that the
    // previous store's staff does not stay on show.
    if (ids.isEmpty()) return engine::Stream<QList<User>>().startWith({});
    // The store is captured by value because snapshots arrive after this call has returned. Its
    // roles are those of that moment; a changed store comes through the store stream and leads to
    // a new query.
    return RolesService::db()
        .collection(QStringLiteral("users"))
        .whereDocumentId(engine::db::FilterOp::In, ids)
        .snapshots()
        .map([store = *store](const engine::db::QuerySnapshot& snapshot) {
            return sortedByRole(snapshot, store);
        });
}

// Tells the person who opened an invitation link that it grants nothing.
void refuseInvitationLink() {
    ServiceUi::instance().showBanner(
        ServiceUi::BannerKind::error,
        MyString::tr("This invitation link is not valid or has already been used"));
}

// Records the invitation on both sides, with the link's token.
QCoro::Task<> recordInvitation(QString uid, QString storeId, Role role, QString token) {
    QVariantMap userSide = entry(QStringLiteral("invites"), storeId, role.name());
    // The token goes into the same update as the invitation, because the back end refuses the
    // write when the token is made up, spent or revoked.
    userSide.insert(QString::fromLatin1(UriExtension::kInviteTokenKey), token);
    WriteBatch batch(RolesService::db());
    batch.update(userDocument(uid), userSide)
        .update(storeDocument(storeId), entry(QStringLiteral("invites"), uid, role.name()));
    auto committing = batch.commit();
    co_await std::move(committing);
}

}  // namespace

Database RolesService::db() {
    return StoreService::db();
}

engine::ValueSubject<QList<User>>& RolesService::employees() {
    StaffState& staff = AppServices::current().staff();
    // The first call subscribes, and later ones find the feed active and only return the list.
    // switchMap drops the previous store's query when the store changes, so a late snapshot of it
    // does not reach the list.
    if (!staff.feed.isActive())
        staff.feed = StoreService::store().stream().switchMap(staffOf).listen(
            [list = staff.list](const QList<User>& users) mutable { list.add(users); },
            [list = staff.list](const std::exception_ptr& error) mutable { list.addError(error); });
    return staff.list;
}

// Only the store's id is used, which lets acceptInvites pass a Store that holds nothing else.
QCoro::Task<> RolesService::acceptInvite(Store store, Role role, QString inviteToken) {
    const auto uid = AuthService::uid();
    if (!uid) throw std::runtime_error("No user found");
    // A marker that makes the update delete the field rather than store a value in it.
    const QVariant removed = DatabaseField::deleteField();

    // Each side moves its entry from invites to the lasting map. For store s1 and user u1, the
    // user loses invites.s1 and gains stores.s1, while the store loses invites.u1 and gains
    // employees.u1.
    QVariantMap userSide = entry(QStringLiteral("invites"), store.id, removed);
    userSide.insert(QStringLiteral("stores.") + store.id, role.name());
    if (!inviteToken.isEmpty())
        userSide.insert(QString::fromLatin1(UriExtension::kInviteTokenKey), inviteToken);
    QVariantMap storeSide = entry(QStringLiteral("invites"), *uid, removed);
    storeSide.insert(QStringLiteral("employees.") + *uid, role.name());

    WriteBatch batch(db());
    batch.update(userDocument(*uid), userSide).update(storeDocument(store.id), storeSide);
    auto committing = batch.commit();
    co_await std::move(committing);
}

QCoro::Task<> RolesService::acceptInvites(QUrl link) {
    const auto invitations = UriExtension::storeInvite(link);
    // A link that carries no invitation is left alone without an error.
    if (!invitations) co_return;
    const QString token = UriExtension::storeInviteToken(link);
    // These two decide the outcome after the loop: one store joined and one gone ends quietly,
    // while a link whose only store is gone ends in an error.
    bool joinedOne = false;
    bool oneGone = false;
    for (auto it = invitations->cbegin(); it != invitations->cend(); ++it) {
        // Read anew on each round, since the user can change while a join is awaited. A sign-out
        // in between ends the loop with an error, and the stores joined before it stay joined.
        const auto user = AuthService::userStream().value().value_or(std::nullopt);
        if (!user) throw std::runtime_error("No user found");
        // An empty id would address no store document.
        if (it.key().isEmpty()) continue;
        if (user->hasStoreRole(it.key())) {
            // Being a member already counts as joined, so another store of the link that is gone
            // raises no error.
            joinedOne = true;
            continue;
        }
        // The link's token lets the user join directly; an invitation the
        // store already recorded is accepted without it (the token is spent either way).
        const Store store{.id = it.key()};
        // Any error other than a missing store ends the loop and leaves the remaining stores
        // untried.
        try {
            auto accepting = acceptInvite(store, it.value(), token);
            co_await std::move(accepting);
            joinedOne = true;
        } catch (const engine::db::DatabaseError& error) {
            // A store that is gone is skipped; the others of the link still join.
            if (error.code() != engine::db::ErrorCode::NotFound) throw;
            oneGone = true;
        }
    }
    // Joining nothing must not read as an accepted invitation.
    if (oneGone && !joinedOne) throw std::runtime_error("The store of this invitation no longer exists");
}

QCoro::Task<> RolesService::handleFirstInviteLink(std::optional<QUrl> link) {
    QUrl opened;
    if (link) {
        opened = *link;
    } else {
        // Without a link from the caller, the one the app was referred with is used.
        auto referrer = DynamicLinkService::getReferrerLink();
        opened = co_await std::move(referrer);
    }
    const auto invitations = UriExtension::storeInvite(opened);
    // An ordinary link leaves here silently, before the token check that would show a refusal.
    if (!invitations || invitations->isEmpty()) co_return;
    // Without the back end's token a link records nothing.
    const QString token = UriExtension::storeInviteToken(opened);
    if (token.isEmpty()) {
        qWarning() << "invitation link without its token ignored";
        refuseInvitationLink();
        co_return;
    }

    // The predicate accepts the first user the stream gives, so this can wait until someone has
    // signed in.
    auto signedIn = engine::firstWhere<User>(AuthService::mustUserStream(), [](const User&) { return true; });
    const User user = co_await std::move(signedIn);
    for (auto it = invitations->cbegin(); it != invitations->cend(); ++it) {
        const QString& storeId = it.key();
        // A member needs no invitation, and recording one would list them twice.
        if (storeId.isEmpty() || user.hasStoreRole(storeId)) continue;
        // Only a store's members and recorded invitees can read it, so a
        // refused read is what says the store has not recorded the invitation
        // yet (a new profile may hold the link's invitations on its side alone).
        bool recorded = true;
        try {
            // The document itself is not used; what counts is whether the read is allowed.
            auto reading = storeDocument(storeId).get();
            co_await std::move(reading);
        } catch (const engine::db::DatabaseError& error) {
            // Only a refused read leads to recording. After another error, such as a lost
            // connection, it is unknown whether the invitation exists, so the store is logged and
            // skipped.
            recorded = error.code() != engine::db::ErrorCode::PermissionDenied;
            if (recorded)
                qWarning().noquote() << "store" << storeId << "of an invitation not read:" << error.what();
        }
        if (recorded) continue;
        // A failure is told to the user here and not passed on, so the link's other stores still
        // get their turn.
        try {
            auto recording = recordInvitation(user.uid, storeId, it.value(), token);
            co_await std::move(recording);
        } catch (const engine::db::DatabaseError& error) {
            qWarning().noquote() << "invitation to store" << storeId << "not recorded:" << error.what();
            // The back end refuses a made-up, spent or revoked token, and a store that is gone.
            const auto code = error.code();
            if (code == engine::db::ErrorCode::PermissionDenied || code == engine::db::ErrorCode::NotFound)
                refuseInvitationLink();
            else
                sayFailure(std::current_exception());
        } catch (const std::exception& error) {
            qWarning().noquote() << "invitation to store" << storeId << "not recorded:" << error.what();
            sayFailure(std::current_exception());
        }
    }
}

QCoro::Task<> RolesService::removeEmployee(User user) {
    const OptionalStore store = rolesCurrentStore();
    if (!store) refuseRoleChange("No store selected");
    const auto actor = actorRole(*store);
    if (!actor || !actor->hasManager()) refuseRoleChange("No permission to remove employees");
    if (user.uid == AuthService::uid()) refuseRoleChange("You cannot remove yourself");
    // Covers members and invitees alike, so a pending invitation is withdrawn by the same rules.
    const auto target = roleOf(user, *store);
    // The target must rank strictly lower, so one owner cannot remove another. Someone without a
    // role passes, and the deletions below then find nothing to delete.
    if (target && *target >= *actor) refuseRoleChange("You cannot remove a user with equal or higher role");

    const QVariant removed = DatabaseField::deleteField();
    // Both maps are cleared on each side, so it does not matter whether the person was a member or
    // only invited.
    QVariantMap storeSide = entry(QStringLiteral("employees"), user.uid, removed);
    storeSide.insert(QStringLiteral("invites.") + user.uid, removed);
    QVariantMap userSide = entry(QStringLiteral("stores"), store->id, removed);
    userSide.insert(QStringLiteral("invites.") + store->id, removed);
    WriteBatch batch(db());
    batch.update(storeDocument(store->id), storeSide).update(userDocument(user.uid), userSide);
    auto committing = batch.commit();
    co_await std::move(committing);
}

QCoro::Task<> RolesService::updateRole(User user, Role role) {
    const OptionalStore store = rolesCurrentStore();
    if (!store) refuseRoleChange("No store selected");
    const auto actor = actorRole(*store);
    if (!actor || !actor->hasManager()) refuseRoleChange("No permission to update roles");
    const bool self = user.uid == AuthService::uid();
    // Stands before the general refusal below so that an only owner gets the message made for that
    // case.
    if (self && *actor == Role::owner && role != Role::owner) {
        const auto owners = std::count_if(store->employees.begin(), store->employees.end(),
                                          [](const auto& member) { return member.second == Role::owner; });
        if (owners <= 1) refuseRoleChange("You are the only owner. Promote someone else first");
    }
    // From here on, a change to oneself can only be one that names the owner role.
    if (self && role != Role::owner) refuseRoleChange("you cant demote yourself");

    // Looks at members only, unlike the check in removeEmployee: being a member or an invitee
    // decides which maps are written.
    const auto target = roleIn(store->employees, user.uid);
    QString storeMap = QStringLiteral("employees");
    QString userMap = QStringLiteral("stores");
    if (!target) {
        // A pending invitation changes the role it offers.
        if (!store->invites.contains(user.uid)) refuseRoleChange("User is not an employee");
        // The offer may equal the actor's own role but not exceed it.
        if (role > *actor) refuseRoleChange("We cannot authorize a promotion that exceeds your own role");
        // An invitation sits under the same map name in both documents, whereas membership is
        // employees in the store and stores in the profile.
        storeMap = userMap = QStringLiteral("invites");
    } else {
        // Three limits for members: nobody above the actor can be changed, an equal only by an
        // owner or when it is the actor, and the new role may not exceed the actor's. So one owner
        // may lower another owner, but no other role can change its peers.
        if (*target > *actor) refuseRoleChange("You cannot change a higher role");
        if (*target == *actor && !self && *actor != Role::owner)
            refuseRoleChange("You cannot edit a peers role");
        if (role > *actor) refuseRoleChange("We cannot authorize a promotion that exceeds your own role");
    }

    // For member u1 of store s1 this sets employees.u1 in the store and stores.s1 in the profile
    // to the same role name, so the two documents agree.
    WriteBatch batch(db());
    batch.update(storeDocument(store->id), entry(storeMap, user.uid, role.name()))
        .update(userDocument(user.uid), entry(userMap, store->id, role.name()));
    auto committing = batch.commit();
    co_await std::move(committing);
}
