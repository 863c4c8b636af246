#include "backend/store_deletion.h"

#include <QSet>

#include "backend/access_rules.h"
#include "backend/document_store.h"
#include "backend/file_store.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/field_value.h"

namespace backend {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::Write;
using engine::db::WriteKind;

namespace {

const QStringList kMembershipMaps = {QStringLiteral("stores"), QStringLiteral("invites")};

QVariantMap decoded(const StoredDocument& document) {
    return ValueCodec::decodeDocument(document.data);
}

}  // namespace

void StoreDeletion::deleteStore(const QString& uid, const QString& storeId) {
    const QString storePath = QStringLiteral("stores/") + storeId;
    // Rights first: only those who may read the store learn that it is missing.
    AccessRules rules(documents_);
    rules.checkRead(uid, storePath);
    const auto store = documents_.get(storePath);
    if (!store) throw DatabaseError(ErrorCode::NotFound, QStringLiteral("No store %1").arg(storeId));
    if (rules.roleIn(uid, storeId) != AccessRules::Role::Owner)
        throw DatabaseError(ErrorCode::PermissionDenied,
                            QStringLiteral("Only the owner of the store can delete it"));

    engine::db::Batch batch;
    for (const char* area : {"products", "clients", "requests"}) {
        engine::db::Query all;
        all.collection = storePath + QLatin1Char('/') + QLatin1String(area);
        for (const StoredDocument& document : documents_.query(all))
            batch << Write{WriteKind::Delete, all.collection + QLatin1Char('/') + document.id, {}};
    }

    // Members and invitees as the store lists them, and any user document
    // that still names the store although the store no longer lists it.
    QSet<QString> users;
    const QVariantMap storeData = decoded(*store);
    for (const QString& map : kMembershipMaps) {
        for (const QString& user : storeData.value(map).toMap().keys()) users.insert(user);
        try {
            engine::db::Query naming;
            naming.collection = QStringLiteral("users");
            naming.orderBy << engine::db::OrderBy{map + QLatin1Char('.') + storeId};
            for (const StoredDocument& document : documents_.query(naming)) users.insert(document.id);
        } catch (const DatabaseError& error) {
            // An id that is no field name cannot be searched for; the store's own lists remain.
            if (error.code() != ErrorCode::InvalidArgument) throw;
        }
    }
    for (const QString& user : users) {
        if (user.isEmpty() || user.contains(QLatin1Char('/'))) continue;
        const auto document = documents_.get(QStringLiteral("users/") + user);
        if (!document) continue;
        const QVariantMap data = decoded(*document);
        // A merge removes just this store's key and leaves the rest of each map.
        QVariantMap removal;
        for (const QString& map : kMembershipMaps)
            if (data.value(map).toMap().contains(storeId))
                removal.insert(
                    map, QVariantMap{{storeId, QVariant::fromValue(engine::FieldValue::deleteField())}});
        if (!removal.isEmpty()) batch << Write{WriteKind::Merge, QStringLiteral("users/") + user, removal};
    }
    batch << Write{WriteKind::Delete, storePath, {}};

    documents_.commit(batch, [](const Write& write, const std::optional<QVariantMap>& before,
                                const std::optional<QVariantMap>&) {
        // A merge would bring back a user document deleted meanwhile.
        if (write.kind == WriteKind::Merge && !before)
            throw DatabaseError(ErrorCode::Aborted, QStringLiteral("A member's document changed meanwhile"));
    });
    files_.removeUnder(storePath + QLatin1Char('/'));
}

}  // namespace backend
