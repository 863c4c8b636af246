#include "backend/access_rules.h"

#include <QDateTime>

#include "backend/document_store.h"
#include "backend/store_invitations.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::FilterOp;
using Role = AccessRules::Role;

[[noreturn]] void refuse(const QString& what) {
    throw DatabaseError(ErrorCode::PermissionDenied,
                        QStringLiteral("Missing or insufficient permissions: %1").arg(what));
}

// The least role that reads, writes and deletes in each part of a store.
struct StoreArea {
    const char* collection;
    Role read;
    Role write;
    Role remove;
};
constexpr StoreArea kAreas[] = {
    {"products", Role::Employee, Role::Manager, Role::Admin},
    {"clients", Role::Carrier, Role::Employee, Role::Manager},
    {"requests", Role::Carrier, Role::Manager, Role::Manager},
};

const StoreArea* areaOf(const QString& collection) {
    for (const auto& area : kAreas)
        if (collection == QLatin1String(area.collection)) return &area;
    return nullptr;
}

// "stores/s1/products" → {"s1", "products"}; "stores" → {"", ""}.
std::pair<QString, QString> storeAndArea(const QString& collectionPath) {
    const QStringList segments = collectionPath.split('/');
    if (segments.size() == 3 && segments[0] == QLatin1String("stores")) return {segments[1], segments[2]};
    return {};
}

// A store's maps of members and invitees by user id, and the user's matching
// maps by store id.
const QStringList kMembershipKeys = {"employees", "invites"};
QString userKeyOf(const QString& storeKey) {
    return storeKey == QLatin1String("employees") ? QStringLiteral("stores") : storeKey;
}

// The keys a user may not change in the user's own document.
const QStringList kGuardedUserKeys = {"stores", "invites", "active", "requestDelete"};

// A new account's first document: active, or not yet while its e-mail is
// unverified; not leaving; and the invitations of the link it came by, which
// give nothing until the store's own invitation agrees.
bool mayStartWith(const QString& key, const QVariant& value) {
    if (key == QLatin1String("active")) return value.typeId() == QMetaType::Bool;
    if (key == QLatin1String("requestDelete")) return value == QVariant(false);
    if (key == QLatin1String("invites")) {
        if (value.typeId() != QMetaType::QVariantMap) return false;
        const QVariantMap invites = value.toMap();
        for (const QVariant& role : invites)
            if (!AccessRules::roleFromName(role)) return false;
        return true;
    }
    return false;
}

}  // namespace

qint64 AccessRules::systemClock() {
    return QDateTime::currentSecsSinceEpoch();
}

std::optional<Role> AccessRules::roleFromName(const QVariant& name) {
    static const QStringList names = {"client", "carrier", "employee", "manager", "admin", "owner"};
    if (name.typeId() != QMetaType::QString) return std::nullopt;
    const qsizetype index = names.indexOf(name.toString());
    if (index < 0) return std::nullopt;
    return static_cast<Role>(index);
}

std::optional<QVariantMap> AccessRules::document(const QString& path) {
    const auto stored = store_.get(path);
    if (!stored) return std::nullopt;
    return ValueCodec::decodeDocument(stored->data);
}

std::optional<Role> AccessRules::roleIn(const QString& uid, const QString& storeId) {
    if (uid.isEmpty() || storeId.isEmpty()) return std::nullopt;
    const auto user = document("users/" + uid);
    const auto store = document("stores/" + storeId);
    if (!user || !store) return std::nullopt;
    const QVariant fromUser = user->value("stores").toMap().value(storeId);
    const QVariant fromStore = store->value("employees").toMap().value(uid);
    const auto role = roleFromName(fromUser);
    if (!role || fromUser != fromStore) return std::nullopt;
    return role;
}

bool AccessRules::isInvited(const QString& uid, const QString& storeId) {
    const auto user = document("users/" + uid);
    const auto store = document("stores/" + storeId);
    if (!user || !store) return false;
    const QVariant fromUser = user->value("invites").toMap().value(storeId);
    return roleFromName(fromUser) && fromUser == store->value("invites").toMap().value(uid);
}

// Oneself, and the members and invitees of a store one belongs to.
bool AccessRules::mayReadUser(const QString& uid, const QString& userId) {
    if (uid == userId) return true;
    const auto self = document("users/" + uid);
    if (!self) return false;
    const QVariantMap stores = self->value("stores").toMap();
    for (auto entry = stores.constBegin(); entry != stores.constEnd(); ++entry) {
        if (!roleIn(uid, entry.key())) continue;
        const auto store = document("stores/" + entry.key());
        if (store->value("employees").toMap().contains(userId) ||
            store->value("invites").toMap().contains(userId))
            return true;
    }
    return false;
}

void AccessRules::requireRole(const QString& uid, const QString& storeId, Role least) {
    const auto role = roleIn(uid, storeId);
    if (!role || *role < least) refuse("the role in store " + storeId + " is not enough");
}

void AccessRules::checkRead(const QString& uid, const QString& documentPath) {
    if (uid.isEmpty()) refuse("nobody is signed in");
    const DocumentPath path = DocumentPath::parse(documentPath);
    if (path.collection == QLatin1String("users")) {
        if (!mayReadUser(uid, path.id)) refuse("another user's document");
        return;
    }
    if (path.collection == QLatin1String("stores")) {
        if (roleIn(uid, path.id) || isInvited(uid, path.id)) return;
        // A missing store tells a user whose own document names it only that
        // it is not there: a store being created, or one just deleted.
        const auto self = document("users/" + uid);
        const bool namedBySelf = self && (self->value("stores").toMap().contains(path.id) ||
                                          self->value("invites").toMap().contains(path.id));
        if (namedBySelf && !document(documentPath)) return;
        refuse("not a member of store " + path.id);
    }
    const auto [storeId, areaName] = storeAndArea(path.collection);
    const StoreArea* area = areaOf(areaName);
    if (!area) refuse("an unknown collection");
    requireRole(uid, storeId, area->read);
}

void AccessRules::checkQuery(const QString& uid, const engine::db::Query& query, bool counting) {
    validateCollectionPath(query.collection);
    // The sign-in and sign-up pages ask, before anyone is signed in, how many
    // profiles hold an e-mail: a number, never a document.
    if (counting && query.collection == QLatin1String("users")) return;
    if (uid.isEmpty()) refuse("nobody is signed in");
    if (query.collection == QLatin1String("users")) {
        // Users are read by id: every id asked for must be readable.
        for (const auto& filter : query.filters) {
            if (filter.field != QLatin1String(engine::db::kDocumentIdField)) continue;
            const QVariantList ids = filter.op == FilterOp::In      ? filter.value.toList()
                                     : filter.op == FilterOp::Equal ? QVariantList{filter.value}
                                                                    : QVariantList{};
            if (ids.isEmpty()) continue;
            for (const QVariant& id : ids)
                if (!mayReadUser(uid, id.toString().section('/', -1))) refuse("another user's document");
            return;
        }
        refuse("a list of users not named by id");
    }
    if (query.collection == QLatin1String("stores")) refuse("the list of all stores");
    const auto [storeId, areaName] = storeAndArea(query.collection);
    const StoreArea* area = areaOf(areaName);
    if (!area) refuse("an unknown collection");
    requireRole(uid, storeId, area->read);
}

void AccessRules::checkWrite(const QString& uid, const engine::db::Write& write,
                             const std::optional<QVariantMap>& before,
                             const std::optional<QVariantMap>& after) {
    if (uid.isEmpty()) refuse("nobody is signed in");
    const DocumentPath path = DocumentPath::parse(write.path);
    if (path.collection == QLatin1String("users")) return checkUserWrite(uid, path.id, before, after);
    if (path.collection == QLatin1String("stores")) return checkStoreWrite(uid, path.id, before, after);
    if (path.full() == spentInvitation_ && !after) return;
    const auto [storeId, areaName] = storeAndArea(path.collection);
    const StoreArea* area = areaOf(areaName);
    if (!area) refuse("an unknown collection");
    requireRole(uid, storeId, after ? area->write : area->remove);
}

void AccessRules::checkUserWrite(const QString& uid, const QString& userId,
                                 const std::optional<QVariantMap>& before,
                                 const std::optional<QVariantMap>& after) {
    if (!after) refuse("a user document is deleted with its account");
    if (uid != userId) return checkOtherUsersMemberships(userId, before, *after);
    for (const QString& key : kGuardedUserKeys) {
        const QVariant was = before ? before->value(key) : QVariant();
        const QVariant now = after->value(key);
        if (was == now) continue;
        if (!before && mayStartWith(key, now)) continue;
        // The user's own request to delete the account, which signing in again
        // withdraws; it deactivates the account, which the user never undoes alone.
        if (before && ((key == "active" && now == QVariant(false)) ||
                       (key == "requestDelete" && now.typeId() == QMetaType::Bool)))
            continue;
        if (key == QLatin1String("stores") || key == QLatin1String("invites")) {
            // A user alone may only become the owner of a store that does not
            // exist yet, the first step of creating it; any other entry pairs
            // with the store's side of a membership change in the same batch.
            const QVariantMap wasMap = was.toMap();
            const QVariantMap nowMap = now.toMap();
            for (const QString& storeId : wasMap.keys() + nowMap.keys()) {
                if (wasMap.value(storeId) == nowMap.value(storeId)) continue;
                const bool newOwnedStore = key == QLatin1String("stores") && !wasMap.contains(storeId) &&
                                           nowMap.value(storeId) == QVariant(QStringLiteral("owner")) &&
                                           !store_.get("stores/" + storeId);
                if (!newOwnedStore) userSideChanges_.insert({storeId, uid});
            }
            continue;
        }
        refuse("\"" + key + "\" changes only through the membership operations");
    }
}

void AccessRules::checkStoreWrite(const QString& uid, const QString& storeId,
                                  const std::optional<QVariantMap>& before,
                                  const std::optional<QVariantMap>& after) {
    if (!after) refuse("a store is deleted only by its owner's store deletion");
    if (!before) {
        // Creating: the creator is its only member, as owner, on both sides.
        const QVariantMap owners{{uid, QStringLiteral("owner")}};
        if (after->value("employees").toMap() != owners || !after->value("invites").toMap().isEmpty())
            refuse("a new store has its creator as only member");
        const auto user = document("users/" + uid);
        if (!user || user->value("stores").toMap().value(storeId) != QVariant(QStringLiteral("owner")))
            refuse("the creator's own document must name the new store");
        return;
    }
    QVariantMap otherFieldsBefore = *before;
    QVariantMap otherFieldsAfter = *after;
    QSet<QString> changedMembers;
    for (const QString& key : kMembershipKeys) {
        const QVariantMap was = otherFieldsBefore.take(key).toMap();
        const QVariantMap now = otherFieldsAfter.take(key).toMap();
        for (const QString& memberId : was.keys() + now.keys())
            if (was.value(memberId) != now.value(memberId)) changedMembers.insert(memberId);
    }
    // A membership operation changes nothing else; anything else is a store save.
    if (changedMembers.isEmpty() || otherFieldsBefore != otherFieldsAfter)
        requireRole(uid, storeId, Role::Admin);
    for (const QString& memberId : changedMembers) {
        checkMembershipChange(uid, storeId, memberId, *before, *after);
        storeSideChanges_.insert({storeId, memberId});
    }
}

// One member's or invitee's entries in a store: a role change of a member or
// of an invitation, or a removal of both; joining needs an invitation.
void AccessRules::checkMembershipChange(const QString& uid, const QString& storeId, const QString& memberId,
                                        const QVariantMap& before, const QVariantMap& after) {
    const auto entry = [&memberId](const QVariantMap& store, const char* map) {
        return store.value(QLatin1String(map)).toMap().value(memberId);  // invalid when absent
    };
    const QVariant wasMember = entry(before, "employees");
    const QVariant isMember = entry(after, "employees");
    const QVariant wasInvited = entry(before, "invites");
    const QVariant isInvited = entry(after, "invites");

    // Joining by invitation: recording it, or accepting it for the role recorded
    // on the store's side or offered by a live token.
    if (memberId == uid && !wasMember.isValid()) {
        const bool recording = !isMember.isValid() && !wasInvited.isValid() && isInvited.isValid();
        const bool accepting = isMember.isValid() && !isInvited.isValid();
        if (recording && invitationGrants(uid, storeId, isInvited)) return;
        if (accepting && roleFromName(isMember) &&
            (wasInvited == isMember || invitationGrants(uid, storeId, isMember)))
            return;
        refuse("joining a store takes a valid invitation for that store and role");
    }

    const auto actor = roleIn(uid, storeId);
    if (!actor || *actor < Role::Manager) refuse("only managers and above change the members of " + storeId);
    if (memberId == uid) refuse("nobody changes or removes their own membership");

    const bool removal = !isMember.isValid() && !isInvited.isValid();
    const bool memberChange = wasMember.isValid() && isMember.isValid() && wasInvited == isInvited;
    const bool invitationChange =
        !wasMember.isValid() && !isMember.isValid() && wasInvited.isValid() && isInvited.isValid();
    if (!removal && !memberChange && !invitationChange) refuse("members join a store only by invitation");

    const auto oldRole = roleFromName(wasMember.isValid() ? wasMember : wasInvited);
    if (removal) {
        // Owners are never removed by a peer, so a store always keeps one.
        if (oldRole && *oldRole >= *actor) refuse("a user with an equal or higher role is not removed");
        return;
    }
    const auto newRole = roleFromName(memberChange ? isMember : isInvited);
    if (!newRole) refuse("not a role");
    if (oldRole) {
        if (*oldRole > *actor) refuse("a higher role is not changed");
        if (*oldRole == *actor && *actor != Role::Owner) refuse("a peer's role is not changed");
        if (*oldRole == Role::Owner) refuse("an owner is not demoted by a peer");
    }
    if (*newRole > *actor) refuse("a promotion above one's own role");
}

// Another user's document changes only in the entries a membership change of
// the same batch makes on the store's side; finishBatch pairs them.
void AccessRules::checkOtherUsersMemberships(const QString& userId, const std::optional<QVariantMap>& before,
                                             const QVariantMap& after) {
    if (!before) refuse("another user's document");
    QVariantMap otherFieldsBefore = *before;
    QVariantMap otherFieldsAfter = after;
    QSet<QString> changedStores;
    for (const QString& key : kMembershipKeys) {
        const QVariantMap was = otherFieldsBefore.take(userKeyOf(key)).toMap();
        const QVariantMap now = otherFieldsAfter.take(userKeyOf(key)).toMap();
        for (const QString& storeId : was.keys() + now.keys())
            if (was.value(storeId) != now.value(storeId)) changedStores.insert(storeId);
    }
    if (changedStores.isEmpty() || otherFieldsBefore != otherFieldsAfter) refuse("another user's document");
    for (const QString& storeId : changedStores) userSideChanges_.insert({storeId, userId});
}

// A live token of the caller's batch for exactly this store and role, whose
// inviter still holds that role at least.
bool AccessRules::invitationGrants(const QString& uid, const QString& storeId, const QVariant& role) {
    if (inviteToken_.isEmpty()) return false;
    const auto invitation = StoreInvitations(store_).find(inviteToken_, clock_());
    if (!invitation || invitation->storeId != storeId || invitation->role != role.toString()) return false;
    const auto offered = roleFromName(role);
    const auto inviters = roleIn(invitation->inviter, storeId);
    return offered && inviters && *inviters >= Role::Manager && *inviters >= *offered &&
           uid != invitation->inviter;
}

engine::db::Batch AccessRules::beginBatch(const QString& uid, engine::db::Batch batch) {
    storeSideChanges_.clear();
    userSideChanges_.clear();
    inviteToken_.clear();
    spentInvitation_.clear();
    static const QString tokenKey = QStringLiteral("inviteToken");
    for (engine::db::Write& write : batch) {
        if (!write.data.contains(tokenKey)) continue;
        if (uid.isEmpty() || write.path != "users/" + uid || !inviteToken_.isEmpty())
            refuse("an invitation token goes once, in the caller's own user document");
        inviteToken_ = write.data.take(tokenKey).toString();
    }
    if (!inviteToken_.isEmpty()) {
        spentInvitation_ = StoreInvitations::documentPathOf(inviteToken_);
        batch.append({engine::db::WriteKind::Delete, spentInvitation_, {}});
    }
    return batch;
}

void AccessRules::finishBatch() {
    const auto storeSide = std::exchange(storeSideChanges_, {});
    const auto userSide = std::exchange(userSideChanges_, {});
    for (const auto& change : userSide)
        if (!storeSide.contains(change)) refuse("a user's memberships change only with the store's");
    for (const auto& [storeId, userId] : storeSide) {
        const QVariantMap store = document("stores/" + storeId).value_or(QVariantMap());
        const QVariantMap user = document("users/" + userId).value_or(QVariantMap());
        for (const QString& key : kMembershipKeys)
            if (store.value(key).toMap().value(userId) != user.value(userKeyOf(key)).toMap().value(storeId))
                refuse("the store and the user must record the same membership");
    }
}

}  // namespace backend
