/*
 * Writes each mail as a text file of a few header lines, an empty line and the body. The
 * constructor only works out the path; send makes the folder, picks an unused name and puts the
 * finished file in place.
 */
#include "backend/accounts/mail_outbox.h"

#include <sodium.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "backend/accounts/account_error.h"
#include "backend/owner_only.h"

namespace backend {

namespace {

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

AccountError outboxError(const QString& reason) {
    return AccountError(QStringLiteral("internal-error"),
                        QStringLiteral("The mail cannot be written to the outbox: %1").arg(reason));
}

QString randomSuffix() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // sizeof counts the terminating zero, hence the minus one: the draw runs from 0 to 35.
    for (int i = 0; i < 8; ++i) suffix += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return suffix;
}

}  // namespace

MailOutbox::MailOutbox(const QString& folder) : folder_(QDir(folder).filePath(QStringLiteral("outbox"))) {}

QString MailOutbox::send(const Mail& mail, qint64 sentAt) const {
    if (!makeOwnerOnlyFolder(folder_))
        throw outboxError(QStringLiteral("the folder %1 cannot be made for its owner only").arg(folder_));
    const QString stamp = QDateTime::fromSecsSinceEpoch(sentAt, Qt::UTC).toString("yyyyMMdd-HHmmss");
    QString path;
    do path = QDir(folder_).filePath(stamp + '-' + randomSuffix() + QStringLiteral(".eml"));
    while (QFile::exists(path));

    // The four values go in with a single arg call, so a "%1" inside a subject or body is not
    // replaced in turn.
    const QString text = QStringLiteral("To: %1\nContent-Language: %2\nSubject: %3\n\n%4")
                             .arg(mail.to, mail.language, mail.subject, mail.body);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw outboxError(file.errorString());
    // Narrowed before the text is written, as the body carries a one-time link.
    file.setPermissions(ownerReadWrite);
    file.write(text.toUtf8());
    // commit also fails when the write before it failed, so that result needs no check of its own.
    if (!file.commit()) throw outboxError(file.errorString());
    return path;
}

}  // namespace backend
