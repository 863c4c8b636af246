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

// The rules compare values as they are stored: by type and value.
bool same(const QVariant& a, const QVariant& b) {
    return ValueCodec::identical(a, b);
}
bool same(const QVariantMap& a, const QVariantMap& b) {
    return ValueCodec::identical(QVariant(a), QVariant(b));
}

// The ids whose entries differ between two versions of a membership map.
QSet<QString> changedEntries(const QVariantMap& was, const QVariantMap& now) {
    QSet<QString> changed;
    for (const QString& id : was.keys() + now.keys())
        if (!same(was.value(id), now.value(id))) changed.insert(id);
    return changed;
}

// A membership map ("employees" and "invites" of a store, "stores" and
// "invites" of a user) as a write leaves it. Its keys are read as document
// ids, so a changed map must stay a map and every entry it changes must be
// keyed by a plain id; otherwise the write is refused before it is stored.
QVariantMap membershipMap(const QString& key, const std::optional<QVariantMap>& before,
                          const std::optional<QVariantMap>& after) {
    const QVariant was = before ? before->value(key) : QVariant();
    const QVariant now = after ? after->value(key) : QVariant();
    const auto asMap = [](const QVariant& value) {
        return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
    };
    if (same(was, now)) return asMap(now);
    if (now.isValid() && now.typeId() != QMetaType::QVariantMap)
        throw DatabaseError(ErrorCode::InvalidArgument,
                            QStringLiteral("\"%1\" must be a map of document ids").arg(key));
    const QVariantMap nowMap = asMap(now);
    for (const QString& id : changedEntries(asMap(was), nowMap))
        if (!isDocumentId(id))
            throw DatabaseError(ErrorCode::InvalidArgument,
                                QStringLiteral("\"%1\" of \"%2\" is not a document id").arg(id, key));
    return nowMap;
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

}  // namespace

// A new account's first document: active once its e-mail is verified, else
// not yet; not leaving; and the invitations of the link it came by, which
// give nothing until the store's own invitation agrees.
bool AccessRules::mayStartWith(const QString& uid, const QString& key, const QVariant& value) {
    if (key == QLatin1String("active"))
        return same(value, QVariant(false)) ||
               (same(value, QVariant(true)) && emailVerified_ && emailVerified_(uid));
    if (key == QLatin1String("requestDelete")) return same(value, QVariant(false));
    if (key == QLatin1String("invites")) {
        if (value.typeId() != QMetaType::QVariantMap) return false;
        const QVariantMap invites = value.toMap();
        for (const QVariant& role : invites)
            if (!AccessRules::roleFromName(role)) return false;
        return true;
    }
    return false;
}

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

std::optional<QVariantMap> AccessRules::storeDocument(const QString& storeId) {
    if (!isDocumentId(storeId)) return std::nullopt;
    return document(QStringLiteral("stores/") + storeId);
}

std::optional<QVariantMap> AccessRules::userDocument(const QString& uid) {
    if (!isDocumentId(uid)) return std::nullopt;
    return document(QStringLiteral("users/") + uid);
}

std::optional<Role> AccessRules::roleIn(const QString& uid, const QString& storeId) {
    const auto user = userDocument(uid);
    const auto store = storeDocument(storeId);
    if (!user || !store) return std::nullopt;
    const QVariant fromUser = user->value("stores").toMap().value(storeId);
    const QVariant fromStore = store->value("employees").toMap().value(uid);
    const auto role = roleFromName(fromUser);
    if (!role || !same(fromUser, fromStore)) return std::nullopt;
    return role;
}

bool AccessRules::isInvited(const QString& uid, const QString& storeId) {
    const auto user = userDocument(uid);
    const auto store = storeDocument(storeId);
    if (!user || !store) return false;
    const QVariant fromUser = user->value("invites").toMap().value(storeId);
    return roleFromName(fromUser) && same(fromUser, store->value("invites").toMap().value(uid));
}

// Oneself, and the members and invitees of a store one belongs to.
bool AccessRules::mayReadUser(const QString& uid, const QString& userId) {
    if (uid == userId) return true;
    const auto self = userDocument(uid);
    if (!self) return false;
    const QVariantMap stores = self->value("stores").toMap();
    for (auto entry = stores.constBegin(); entry != stores.constEnd(); ++entry) {
        if (!roleIn(uid, entry.key())) continue;
        const auto store = storeDocument(entry.key());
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
        const auto self = userDocument(uid);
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
    // profiles hold an e-mail: a number, never a document, and by that one
    // field alone, so no other field of anyone's profile can be probed.
    if (counting && query.collection == QLatin1String("users") && query.filters.size() == 1 &&
        query.filters.front().field == QLatin1String("email") &&
        query.filters.front().op == FilterOp::Equal &&
        query.filters.front().value.typeId() == QMetaType::QString && query.orderBy.isEmpty() &&
        !query.start && !query.end)
        return;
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
    const bool deleting = write.kind == engine::db::WriteKind::Delete;
    if (!before && !after) {
        // A delete or an update of nothing: answered as "not there" only to
        // those who may see that; anyone else learns nothing from it.
        if (path.full() == spentInvitation_ && deleting) return;
        if (!deleting && path.collection == QLatin1String("users")) {
            if (path.id != uid) refuse("another user's document");
            return;
        }
        if (!deleting && path.collection == QLatin1String("stores")) return checkRead(uid, write.path);
    }
    if (path.collection == QLatin1String("users")) return checkUserWrite(uid, path.id, before, after);
    if (path.collection == QLatin1String("stores")) return checkStoreWrite(uid, path.id, before, after);
    if (path.full() == spentInvitation_ && !after) return;
    const auto [storeId, areaName] = storeAndArea(path.collection);
    const StoreArea* area = areaOf(areaName);
    if (!area) refuse("an unknown collection");
    requireRole(uid, storeId, deleting ? area->remove : area->write);
}

void AccessRules::checkUserWrite(const QString& uid, const QString& userId,
                                 const std::optional<QVariantMap>& before,
                                 const std::optional<QVariantMap>& after) {
    if (!after) refuse("a user document is deleted with its account");
    if (uid != userId) return checkOtherUsersMemberships(userId, before, *after);
    for (const QString& key : kGuardedUserKeys) {
        const QVariant was = before ? before->value(key) : QVariant();
        const QVariant now = after->value(key);
        if (same(was, now)) continue;
        if (key == QLatin1String("stores") || key == QLatin1String("invites")) {
            // A user alone may only become the owner of a store that does not
            // exist yet, the first step of creating it, or start with the
            // invitations of its link; any other entry pairs with the store's
            // side of a membership change in the same batch.
            const QVariantMap nowMap = membershipMap(key, before, after);
            if (!before && mayStartWith(uid, key, now)) continue;
            const QVariantMap wasMap = was.toMap();
            for (const QString& storeId : changedEntries(wasMap, nowMap)) {
                const bool newOwnedStore = key == QLatin1String("stores") && !wasMap.contains(storeId) &&
                                           same(nowMap.value(storeId), QVariant(QStringLiteral("owner"))) &&
                                           !store_.get(QStringLiteral("stores/") + storeId);
                if (!newOwnedStore) userSideChanges_.insert({storeId, uid});
            }
            continue;
        }
        if (!before && mayStartWith(uid, key, now)) continue;
        // The user's own request to delete the account, which signing in again
        // withdraws; it deactivates the account, which the user never undoes alone.
        if (before && ((key == QLatin1String("active") && same(now, QVariant(false))) ||
                       (key == QLatin1String("requestDelete") && now.typeId() == QMetaType::Bool)))
            continue;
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
        if (!same(after->value("employees"), QVariant(owners)) ||
            (after->contains("invites") && !same(after->value("invites"), QVariant(QVariantMap()))))
            refuse("a new store has its creator as only member");
        const auto user = userDocument(uid);
        if (!user || !same(user->value("stores").toMap().value(storeId), QVariant(QStringLiteral("owner"))))
            refuse("the creator's own document must name the new store");
        return;
    }
    QVariantMap otherFieldsBefore = *before;
    QVariantMap otherFieldsAfter = *after;
    QSet<QString> changedMembers;
    for (const QString& key : kMembershipKeys) {
        const QVariantMap now = membershipMap(key, before, after);
        otherFieldsAfter.remove(key);
        changedMembers += changedEntries(otherFieldsBefore.take(key).toMap(), now);
    }
    // A membership operation changes nothing else; anything else is a store save.
    if (changedMembers.isEmpty() || !same(otherFieldsBefore, otherFieldsAfter))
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
            (same(wasInvited, isMember) || invitationGrants(uid, storeId, isMember)))
            return;
        refuse("joining a store takes a valid invitation for that store and role");
    }

    const auto actor = roleIn(uid, storeId);
    if (!actor || *actor < Role::Manager) refuse("only managers and above change the members of " + storeId);
    if (memberId == uid) refuse("nobody changes or removes their own membership");

    const bool removal = !isMember.isValid() && !isInvited.isValid();
    const bool memberChange = wasMember.isValid() && isMember.isValid() && same(wasInvited, isInvited);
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
    for (const QString& storeKey : kMembershipKeys) {
        const QString key = userKeyOf(storeKey);
        otherFieldsAfter.remove(key);
        changedStores +=
            changedEntries(otherFieldsBefore.take(key).toMap(), membershipMap(key, before, after));
    }
    if (changedStores.isEmpty() || !same(otherFieldsBefore, otherFieldsAfter))
        refuse("another user's document");
    for (const QString& storeId : changedStores) userSideChanges_.insert({storeId, userId});
}

// A live token of the caller's batch for exactly this store and role, whose
// inviter still holds that role at least.
bool AccessRules::invitationGrants(const QString& uid, const QString& storeId, const QVariant& role) {
    if (inviteToken_.isEmpty()) return false;
    const auto invitation = StoreInvitations(store_).find(inviteToken_, clock_());
    if (!invitation || invitation->storeId != storeId || !same(QVariant(invitation->role), role))
        return false;
    const auto offered = roleFromName(role);
    const auto inviters = roleIn(invitation->inviter, storeId);
    return offered && inviters && *inviters >= Role::Manager && *inviters >= *offered &&
           uid != invitation->inviter;
}

engine::db::Batch AccessRules::beginBatch(const QString& uid, engine::db::Batch batch) {
    restartBatch();
    inviteToken_.clear();
    spentInvitation_.clear();
    static const QString tokenKey = QStringLiteral("inviteToken");
    for (engine::db::Write& write : batch) {
        if (!write.data.contains(tokenKey)) continue;
        if (uid.isEmpty() || write.path != "users/" + uid || !inviteToken_.isEmpty())
            refuse("an invitation token goes once, in the caller's own user document");
        const QVariant token = write.data.take(tokenKey);
        if (token.typeId() != QMetaType::QString) refuse("an invitation token is a text");
        inviteToken_ = token.toString();
    }
    if (!inviteToken_.isEmpty()) {
        spentInvitation_ = StoreInvitations::documentPathOf(inviteToken_);
        batch.append({engine::db::WriteKind::Delete, spentInvitation_, {}});
    }
    return batch;
}

void AccessRules::restartBatch() {
    storeSideChanges_.clear();
    userSideChanges_.clear();
}

void AccessRules::finishBatch() {
    const auto storeSide = std::exchange(storeSideChanges_, {});
    const auto userSide = std::exchange(userSideChanges_, {});
    for (const auto& change : userSide)
        if (!storeSide.contains(change)) refuse("a user's memberships change only with the store's");
    for (const auto& [storeId, userId] : storeSide) {
        const QVariantMap store = storeDocument(storeId).value_or(QVariantMap());
        const QVariantMap user = userDocument(userId).value_or(QVariantMap());
        for (const QString& key : kMembershipKeys)
            if (!same(store.value(key).toMap().value(userId),
                      user.value(userKeyOf(key)).toMap().value(storeId)))
                refuse("the store and the user must record the same membership");
    }
}

}  // namespace backend
