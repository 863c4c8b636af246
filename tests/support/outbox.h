#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

namespace testing {

// A mail the back end left in its outbox: recipient, language and its link.
struct OutboxMail {
    QString to;
    QString language;
    QUrl link;
};

// The mails to the address in the outbox of the back end at the folder, in
// the order of their file names.
inline QList<OutboxMail> mailsTo(const QString& backendFolder, const QString& address) {
    QList<OutboxMail> mails;
    const QDir outbox(backendFolder + "/outbox");
    for (const QString& name : outbox.entryList({"*.eml"}, QDir::Files, QDir::Name)) {
        QFile file(outbox.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression to("^To: (\\S+)$", QRegularExpression::MultilineOption);
        static const QRegularExpression language("^Content-Language: (\\S+)$",
                                                 QRegularExpression::MultilineOption);
        static const QRegularExpression link("tavok://\\S+");
        if (to.match(text).captured(1) != address) continue;
        mails << OutboxMail{address, language.match(text).captured(1), QUrl(link.match(text).captured())};
    }
    return mails;
}

}  // namespace testing
