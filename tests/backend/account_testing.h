#pragma once

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "backend/accounts/account_error.h"

namespace accountTesting {

// The code of the AccountError the call throws, or an empty string when it succeeds.
template <class Call>
QString errorCode(Call&& call) {
    try {
        call();
    } catch (const backend::AccountError& error) {
        return error.code();
    }
    return {};
}

// Every stored row of the accounts database and the names of the outbox
// files, to show that a refused call changed nothing.
inline QString storedState(const QString& folder) {
    QString state;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder).filePath("accounts.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    for (const char* table : {"accounts", "refresh_tokens", "action_codes"}) {
        sqlite3_stmt* rows = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr) != SQLITE_OK) {
            state += QStringLiteral("cannot read %1\n").arg(table);
            continue;
        }
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, column));
                state +=
                    QString::fromLatin1(QByteArray(bytes, sqlite3_column_bytes(rows, column)).toHex()) + '|';
            }
            state += '\n';
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return state + QDir(QDir(folder).filePath("outbox")).entryList(QDir::Files).join(',');
}

struct OutboxMail {
    QString fileName;
    QString to;
    QString language;
    QString subject;
    QString body;
    QUrl link;  // the body's line that starts with the app's link protocol
    QString query(const QString& key) const {
        return QUrlQuery(link).queryItemValue(key, QUrl::FullyDecoded);
    }
};

// Reads and removes the mails in <folder>/outbox, so each check sees only
// the mails its own calls wrote.
inline QList<OutboxMail> takeMails(const QString& folder) {
    QList<OutboxMail> mails;
    const QDir outbox(QDir(folder).filePath("outbox"));
    for (const QString& name : outbox.entryList(QDir::Files, QDir::Name)) {
        QFile file(outbox.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        QFile::remove(file.fileName());
        OutboxMail mail;
        mail.fileName = name;
        const QString head = text.section("\n\n", 0, 0);
        mail.body = text.section("\n\n", 1);
        for (const QString& line : head.split('\n')) {
            if (line.startsWith("To: ")) mail.to = line.mid(4);
            if (line.startsWith("Content-Language: ")) mail.language = line.mid(18);
            if (line.startsWith("Subject: ")) mail.subject = line.mid(9);
        }
        for (const QString& line : mail.body.split('\n'))
            if (line.startsWith("tavok://")) mail.link = QUrl(line, QUrl::StrictMode);
        mails << mail;
    }
    return mails;
}

}  // namespace accountTesting
