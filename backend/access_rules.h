#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "backend/document_path.h"
#include "engine/database/query.h"
#include "engine/database/write.h"

namespace backend {

class DocumentStore;

// Who may read and write what, decided from the stored documents only. A
// member's role counts when the store's "employees" map and the member's own
// "stores" map give the same role; nothing the caller sends about itself is
// trusted. Refusals throw DatabaseError(permission-denied).
class AccessRules {
public:
    // The ladder of rights, lowest first.
    enum class Role { Client, Carrier, Employee, Manager, Admin, Owner };

    explicit AccessRules(DocumentStore& store) : store_(store) {}

    void checkRead(const QString& uid, const QString& documentPath);
    // Counting is answered without exposing documents, so it is allowed
    // more widely than reading (the sign-in pages count users by e-mail).
    void checkQuery(const QString& uid, const engine::db::Query& query, bool counting);
    // Called inside the commit for each write, with the document before and
    // after it; reads see the batch's earlier writes.
    void checkWrite(const QString& uid, const engine::db::Write& write,
                    const std::optional<QVariantMap>& before, const std::optional<QVariantMap>& after);

    // The caller's role in the store, when both maps agree on one.
    std::optional<Role> roleIn(const QString& uid, const QString& storeId);
    static std::optional<Role> roleFromName(const QVariant& name);

private:
    std::optional<QVariantMap> document(const QString& path);
    bool isInvited(const QString& uid, const QString& storeId);
    bool mayReadUser(const QString& uid, const QString& userId);
    void requireRole(const QString& uid, const QString& storeId, Role least);
    void checkStoreWrite(const QString& uid, const QString& storeId, const std::optional<QVariantMap>& before,
                         const std::optional<QVariantMap>& after);
    void checkUserWrite(const QString& uid, const QString& userId, const std::optional<QVariantMap>& before,
                        const std::optional<QVariantMap>& after);

    DocumentStore& store_;
};

}  // namespace backend
