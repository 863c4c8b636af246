#include "backend/access_rules.h"

#include "backend/document_store.h"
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
    const auto [storeId, areaName] = storeAndArea(path.collection);
    const StoreArea* area = areaOf(areaName);
    if (!area) refuse("an unknown collection");
    requireRole(uid, storeId, after ? area->write : area->remove);
}

void AccessRules::checkUserWrite(const QString& uid, const QString& userId,
                                 const std::optional<QVariantMap>& before,
                                 const std::optional<QVariantMap>& after) {
    if (uid != userId) refuse("another user's document");
    if (!after) refuse("a user document is deleted with its account");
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
        if (key == QLatin1String("stores")) {
            // The one change a user makes alone: becoming the owner of a store
            // that does not exist yet, the first step of creating it.
            const QVariantMap wasMap = was.toMap();
            const QVariantMap nowMap = now.toMap();
            bool onlyNewOwnedStores = true;
            for (auto entry = nowMap.constBegin(); entry != nowMap.constEnd(); ++entry) {
                if (wasMap.value(entry.key()) == *entry) continue;
                onlyNewOwnedStores = onlyNewOwnedStores && !wasMap.contains(entry.key()) &&
                                     *entry == QVariant(QStringLiteral("owner")) &&
                                     !store_.get("stores/" + entry.key());
            }
            for (auto entry = wasMap.constBegin(); entry != wasMap.constEnd(); ++entry)
                onlyNewOwnedStores = onlyNewOwnedStores && nowMap.contains(entry.key());
            if (onlyNewOwnedStores) continue;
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
    requireRole(uid, storeId, Role::Admin);
    if (before->value("employees") != after->value("employees") ||
        before->value("invites") != after->value("invites"))
        refuse("members and invitations change only through the membership operations");
}

}  // namespace backend
