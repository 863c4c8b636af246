#pragma once

#include <QString>
#include <optional>

namespace backend {

class DocumentStore;

// An invitation to join a store with a role, as issued to a manager or above.
struct StoreInvitation {
    QString storeId;
    QString role;
    QString inviter;
    qint64 expires = 0;  // seconds since the epoch
};

// Invitation tokens: 32 random bytes in base64url that a link carries. Only
// a hash is kept, as the document "invitations/{hash}", which no client may
// read or write; using a token deletes it, so it works once.
class StoreInvitations {
public:
    static constexpr qint64 lifetime = 7 * 24 * 60 * 60;

    explicit StoreInvitations(DocumentStore& store) : store_(store) {}

    // Issues a token for the store and role. The inviter must be a manager or
    // above in the store and offer no role above its own: otherwise
    // DatabaseError(permission-denied); a role that does not exist is
    // DatabaseError(invalid-argument).
    QString issue(const QString& inviter, const QString& storeId, const QString& role, qint64 now);
    // The live invitation of a token, absent when unknown, used or expired.
    std::optional<StoreInvitation> find(const QString& token, qint64 now);
    // Removes the invitations whose expiry `now` has reached; live ones stay.
    void purgeExpired(qint64 now);

    static QString documentPathOf(const QString& token);

private:
    DocumentStore& store_;
};

}  // namespace backend
