#pragma once

#include <QString>
#include <memory>

namespace backend {

class SqliteConnection;

// Answers, from the accounts file, whether an account's e-mail is verified,
// for rules that live beside the documents. It only reads; an account, or
// the whole file, that is not there yet counts as unverified.
class VerifiedEmails {
public:
    explicit VerifiedEmails(QString accountsFile);
    ~VerifiedEmails();
    VerifiedEmails(const VerifiedEmails&) = delete;
    VerifiedEmails& operator=(const VerifiedEmails&) = delete;

    bool contains(const QString& uid);

private:
    QString file_;
    std::unique_ptr<SqliteConnection> connection_;
};

}  // namespace backend
