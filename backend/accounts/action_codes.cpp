/*
 * Keeps the one-time codes of the account mails in the action_codes table, where a row is found by
 * the hash of its code. A code goes out through issue and comes back through find, which checks it
 * but leaves it in place. Whoever acts on the record has to call spend afterwards, or the same
 * code is accepted again until it expires. The kind is stored as its actionMode text, which find
 * turns back into an ActionKind.
 */
#include "backend/accounts/action_codes.h"

#include <sodium.h>
#include <algorithm>

#include "backend/accounts/account_error.h"
#include "backend/accounts/base64_url.h"
#include "backend/accounts/email_key.h"
#include "backend/accounts/secret_hash.h"
#include "backend/sqlite_connection.h"

namespace backend {

namespace {

// The kinds find can recognise. A kind missing here could still be issued, but find would refuse
// its codes as invalid.
constexpr ActionKind allKinds[] = {ActionKind::VerifyEmail, ActionKind::ResetPassword,
                                   ActionKind::VerifyAndChangeEmail};

AccountError invalidCode() {
    return AccountError(QStringLiteral("invalid-action-code"),
                        QStringLiteral("The link is not valid or has already been used."));
}

}  // namespace

QString actionMode(ActionKind kind) {
    switch (kind) {
        case ActionKind::VerifyEmail:
            return QStringLiteral("verifyEmail");
        case ActionKind::ResetPassword:
            return QStringLiteral("resetPassword");
        case ActionKind::VerifyAndChangeEmail:
            return QStringLiteral("verifyAndChangeEmail");
    }
    return {};
}

QString ActionCodes::issue(const ActionCode& record) {
    QByteArray bytes(32, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    // 32 bytes give 43 characters of unpadded base64url. This text is returned once and cannot be
    // read back from the table, which holds only its hash.
    const QString code = QString::fromLatin1(base64Url::encode(bytes));
    connection_
        .prepare("INSERT INTO action_codes(code_hash, kind, uid, email, expires) VALUES(?, ?, ?, ?, ?)")
        .bind(1, secretHash(code))
        .bind(2, actionMode(record.kind))
        .bind(3, record.uid)
        .bind(4, record.email)
        .bind(5, record.expires)
        .run();
    return code;
}

ActionCode ActionCodes::find(const QString& code, std::initializer_list<ActionKind> accepted, qint64 now) {
    // The LEFT JOIN still gives the code's row when no account has its uid; the account's address
    // is then NULL.
    Statement& row = connection_
                         .prepare(
                             "SELECT c.kind, c.uid, c.email, c.expires, a.email FROM action_codes c"
                             " LEFT JOIN accounts a ON a.uid = c.uid WHERE c.code_hash = ?")
                         .bind(1, secretHash(code));
    if (!row.step()) throw invalidCode();
    const QString mode = row.text(0);
    const auto kind = std::find_if(std::begin(allKinds), std::end(allKinds),
                                   [&](ActionKind candidate) { return actionMode(candidate) == mode; });
    // VerifyEmail is only a filler for unknown stored text, so that the end iterator is not
    // dereferenced; the check below refuses such a record.
    const ActionCode record{kind == std::end(allKinds) ? ActionKind::VerifyEmail : *kind, row.text(1),
                            row.text(2), row.integer(3)};
    const QString accountEmail = row.text(4);
    // The columns are copied out first because a reset ends the row. Resetting here also covers
    // the throws below.
    row.reset();
    // The end test must come first, since the second half dereferences kind.
    if (kind == std::end(allKinds) || std::find(accepted.begin(), accepted.end(), *kind) == accepted.end())
        throw invalidCode();
    // A code speaks for the address it was mailed to. Codes die when the
    // address changes; this also holds for those an older version kept.
    if (*kind != ActionKind::VerifyAndChangeEmail && emailKey(record.email) != emailKey(accountEmail))
        throw invalidCode();
    // The expiry second itself is too late: with expires at 1000, a code passes at 999 and is
    // refused at 1000.
    if (now >= record.expires)
        throw AccountError(QStringLiteral("expired-action-code"),
                           QStringLiteral("The link has expired; please ask for a new one."));
    return record;
}

void ActionCodes::spend(const QString& code) {
    connection_.prepare("DELETE FROM action_codes WHERE code_hash = ?").bind(1, secretHash(code)).run();
}

void ActionCodes::forgetAll(const QString& uid) {
    connection_.prepare("DELETE FROM action_codes WHERE uid = ?").bind(1, uid).run();
}

void ActionCodes::purgeExpired(qint64 now) {
    // The comparison matches the one in find, so a code that find would still accept is kept.
    connection_.prepare("DELETE FROM action_codes WHERE expires <= ?1").reset().bind(1, now).run();
}

}  // namespace backend
