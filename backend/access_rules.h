#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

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

    // Seconds since the epoch, for the expiry of invitation tokens.
    using Clock = std::function<qint64()>;
    static qint64 systemClock();
    // Whether the account of a user id has a verified e-mail; without one,
    // no account counts as verified.
    using EmailVerified = std::function<bool(const QString& uid)>;

    explicit AccessRules(DocumentStore& store, EmailVerified emailVerified = {}, Clock clock = systemClock)
        : store_(store), emailVerified_(std::move(emailVerified)), clock_(std::move(clock)) {}

    void checkRead(const QString& uid, const QString& documentPath);
    // Counting is answered without exposing documents, so it is allowed
    // more widely than reading (the sign-in pages count users by e-mail).
    void checkQuery(const QString& uid, const engine::db::Query& query, bool counting);
    // Called inside the commit for each write, with the document before and
    // after it; reads see the batch's earlier writes.
    void checkWrite(const QString& uid, const engine::db::Write& write,
                    const std::optional<QVariantMap>& before, const std::optional<QVariantMap>& after);

    // A batch's membership changes are checked as a whole: the store's side
    // and the user's side of each change must both be in the batch and agree
    // once it is written. beginBatch gives the batch to commit: an invitation
    // token the caller puts as "inviteToken" in its own user document's write
    // is taken out (never stored) and its invitation is deleted by the same
    // commit, so it works once. finishBatch comes after the last write's check.
    engine::db::Batch beginBatch(const QString& uid, engine::db::Batch batch);
    // Forgets the changes seen so far, before the same batch runs again.
    void restartBatch();
    void finishBatch();

    // The caller's role in the store, when both maps agree on one.
    std::optional<Role> roleIn(const QString& uid, const QString& storeId);
    static std::optional<Role> roleFromName(const QVariant& name);

private:
    std::optional<QVariantMap> document(const QString& path);
    // A store's or a user's document by id; nothing for a text that is no plain id.
    std::optional<QVariantMap> storeDocument(const QString& storeId);
    std::optional<QVariantMap> userDocument(const QString& uid);
    bool mayStartWith(const QString& uid, const QString& key, const QVariant& value);
    bool isInvited(const QString& uid, const QString& storeId);
    bool mayReadUser(const QString& uid, const QString& userId);
    void requireRole(const QString& uid, const QString& storeId, Role least);
    void checkStoreWrite(const QString& uid, const QString& storeId, const std::optional<QVariantMap>& before,
                         const std::optional<QVariantMap>& after);
    void checkUserWrite(const QString& uid, const QString& userId, const std::optional<QVariantMap>& before,
                        const std::optional<QVariantMap>& after);
    void checkMembershipChange(const QString& uid, const QString& storeId, const QString& memberId,
                               const QVariantMap& before, const QVariantMap& after);
    bool invitationGrants(const QString& uid, const QString& storeId, const QVariant& role);
    void checkOtherUsersMemberships(const QString& userId, const std::optional<QVariantMap>& before,
                                    const QVariantMap& after);

    DocumentStore& store_;
    EmailVerified emailVerified_;
    Clock clock_;
    // The caller's invitation token of the current batch, and the document it deletes.
    QString inviteToken_;
    QString spentInvitation_;
    // (store id, user id) of the batch's membership changes on each side.
    QSet<std::pair<QString, QString>> storeSideChanges_;
    QSet<std::pair<QString, QString>> userSideChanges_;
};

}  // namespace backend
