#include "backend/accounts/verified_emails.h"

#include <QFileInfo>

#include "backend/sqlite_connection.h"
#include "engine/database/database_error.h"

namespace backend {

VerifiedEmails::VerifiedEmails(QString accountsFile) : file_(std::move(accountsFile)) {}

VerifiedEmails::~VerifiedEmails() = default;

bool VerifiedEmails::contains(const QString& uid) {
    try {
        // Opened only once the accounts have made their file, never created here.
        if (!connection_) {
            if (!QFileInfo::exists(file_)) return false;
            connection_ = std::make_unique<SqliteConnection>(file_);
        }
        Statement& row =
            connection_->prepare("SELECT email_verified FROM accounts WHERE uid = ?").bind(1, uid);
        const bool verified = row.step() && row.integer(0) == 1;
        row.reset();
        return verified;
    } catch (const engine::db::DatabaseError&) {
        // A file whose accounts table is not made yet holds no verified account.
        return false;
    }
}

}  // namespace backend
