#pragma once

#include <QString>
#include <initializer_list>

namespace backend {

class SqliteConnection;

enum class ActionKind { VerifyEmail, ResetPassword, VerifyAndChangeEmail };

// The name of a kind in the link of its mail ("verifyEmail", ...).
QString actionMode(ActionKind kind);

struct ActionCode {
    ActionKind kind = ActionKind::VerifyEmail;
    QString uid;
    QString email;  // where the mail went
    qint64 expires = 0;
};

// One-time codes of the account mails. A code is 32 random bytes in
// base64url; only its hash is stored, so the database alone cannot act on it.
class ActionCodes {
public:
    explicit ActionCodes(SqliteConnection& connection) : connection_(connection) {}

    QString issue(const ActionCode& record);
    // The record of a live code of one of the accepted kinds. Throws
    // AccountError "invalid-action-code" for an unknown, spent or
    // other-kind code (which stays usable for its own purpose), and for a
    // verification or reset code mailed to an address the account no longer
    // has; "expired-action-code" once `now` reaches its expiry.
    ActionCode find(const QString& code, std::initializer_list<ActionKind> accepted, qint64 now);
    void spend(const QString& code);
    // Every outstanding code of the account, when its address changes.
    void forgetAll(const QString& uid);
    // Codes whose expiry `now` has reached: they can only be refused.
    void purgeExpired(qint64 now);

private:
    SqliteConnection& connection_;
};

}  // namespace backend
