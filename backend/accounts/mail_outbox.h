#pragma once

#include <QString>

namespace backend {

struct Mail {
    QString to;
    QString language;  // "en", "ar" or "fr"
    QString subject;
    QString body;
};

// Stands in for a mail server: each mail becomes one file in <folder>/outbox,
// a folder only the owner can open, since the mails carry one-time links.
class MailOutbox {
public:
    explicit MailOutbox(const QString& folder);

    // Writes the mail atomically as "<yyyyMMdd-HHmmss>-<8 random characters>.eml",
    // stamped with `sentAt` (seconds since the epoch, UTC), and gives its path.
    // Throws AccountError "internal-error" when it cannot be written.
    QString send(const Mail& mail, qint64 sentAt) const;

    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

}  // namespace backend
