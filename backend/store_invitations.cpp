/*
 * Issues, looks up and clears invitations, each a document whose path is derived from the hash of
 * its token. The token itself goes only to the caller of issue, so find has to hash what it is
 * given to reach the document. All times come in as `now`, in seconds, and find and purgeExpired
 * draw the line at the same second.
 */
#include "backend/store_invitations.h"

#include <sodium.h>

#include "backend/access_rules.h"
#include "backend/accounts/base64_url.h"
#include "backend/accounts/secret_hash.h"
#include "backend/document_store.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// Nothing but this hash links a token to its document, so a change to it would orphan the
// invitations already issued. Hex digits hold no slash, so the id stays one path segment.
QString StoreInvitations::documentPathOf(const QString& token) {
    return QStringLiteral("invitations/") + QString::fromLatin1(secretHash(token).toHex());
}

QString StoreInvitations::issue(const QString& inviter, const QString& storeId, const QString& role,
                                qint64 now) {
    const auto offered = AccessRules::roleFromName(role);
    if (!offered) throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("No role \"%1\"").arg(role));
    const auto own = AccessRules(store_).roleIn(inviter, storeId);
    // Someone with no role in the store fails just like someone with too low a role. The
    // comparisons go by the order of the enumerators in Role, which must therefore rise with the
    // rights.
    if (!own || *own < AccessRules::Role::Manager)
        throw DatabaseError(ErrorCode::PermissionDenied,
                            QStringLiteral("Only managers and above invite to the store"));
    // An equal role passes: a manager may invite another manager.
    if (*offered > *own)
        throw DatabaseError(ErrorCode::PermissionDenied,
                            QStringLiteral("An invitation offers no role above the inviter's own"));

    QByteArray bytes(32, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    const QString token = QString::fromLatin1(base64Url::encode(bytes));
    // Issued at 1000, an invitation expires at 605800, seven days of 604800 seconds later.
    store_.commit(
        {{engine::db::WriteKind::Set,
          documentPathOf(token),
          {{"storeId", storeId}, {"role", role}, {"inviter", inviter}, {"expires", now + lifetime}}}});
    return token;
}

std::optional<StoreInvitation> StoreInvitations::find(const QString& token, qint64 now) {
    // Text that is not base64url cannot be a token and is turned away before the store is read.
    if (token.isEmpty() || !base64Url::decode(token.toLatin1())) return std::nullopt;
    const auto stored = store_.get(documentPathOf(token));
    if (!stored) return std::nullopt;
    const QVariantMap data = ValueCodec::decodeDocument(stored->data);
    // A missing field reads as an empty text or 0, so a document without "expires" counts as long
    // expired.
    StoreInvitation invitation{data.value("storeId").toString(), data.value("role").toString(),
                               data.value("inviter").toString(), data.value("expires").toLongLong()};
    // The second of expiry itself is already too late, which matches LessOrEqual in purgeExpired.
    // An expired document is not deleted here.
    if (now >= invitation.expires) return std::nullopt;
    return invitation;
}

void StoreInvitations::purgeExpired(qint64 now) {
    engine::db::Query expired;
    expired.collection = QStringLiteral("invitations");
    expired.filters = {{QStringLiteral("expires"), engine::db::FilterOp::LessOrEqual, now}};
    engine::db::Batch removals;
    // The deletions are gathered first and go in one commit, which is left out when nothing has
    // expired.
    for (const StoredDocument& invitation : store_.query(expired))
        removals.append({engine::db::WriteKind::Delete, QStringLiteral("invitations/") + invitation.id, {}});
    if (!removals.isEmpty()) store_.commit(removals);
}

}  // namespace backend
