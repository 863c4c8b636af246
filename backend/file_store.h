#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "backend/access_rules.h"
#include "backend/sqlite_connection.h"

namespace backend {

class DocumentStore;

// A stored file as the download server hands it out.
struct StoredFile {
    QByteArray bytes;
    QString contentType;
};

// The pictures of users and stores: the bytes under <folder>/files/<path>,
// each written atomically, and a record per file (path, content type, size,
// download token) in <folder>/files.sqlite. The records live in a file of
// their own so that the document store's schema and transactions stay its
// own business. Writes are checked against the caller's rights on the user or
// store the path names; refusals throw DatabaseError. The folder, the files
// and their records are for the owner only. One thread owns a store.
class FileStore {
public:
    static constexpr qint64 defaultMaxUploadBytes = 20 * 1024 * 1024;

    // Called with the fraction written so far, rising, the last call with 1.
    using Progress = std::function<void(double fraction)>;

    FileStore(const QString& folder, DocumentStore& documents);

    // Where download links point: "<base>/files/...". Set once the server
    // serving them knows its address.
    void setBaseUrl(const QString& base) { base_ = base; }
    void setMaxUploadBytes(qint64 limit) { maxUploadBytes_ = limit; }

    // Stores the bytes under the path and returns the download link, which
    // stays the same when the path is written again.
    QString put(const QString& uid, const QString& path, const QByteArray& bytes, const QString& contentType,
                const Progress& progress = {});
    // The file a link names; the link's token must be the file's own.
    StoredFile read(const QString& link);
    // The download link of a stored path; throws not-found when nothing is stored there.
    QString downloadUrl(const QString& path);
    void remove(const QString& uid, const QString& link);
    // Deletes every file whose path starts with the prefix ("stores/<id>/"),
    // records and bytes alike. No rights are checked: the back end calls it
    // on behalf of a caller it has already checked.
    void removeUnder(const QString& prefix);

private:
    struct Record {
        QString path;
        QString contentType;
        QString token;
    };

    // The stored path a download link names; nothing is looked up.
    static QString pathOf(const QString& link);
    Record recordOf(const QString& link);
    void checkWrite(const QString& uid, const QString& path);
    QString linkOf(const QString& path, const QString& token) const;
    QString diskPath(const QString& path) const;

    QString folder_;
    QString base_;
    qint64 maxUploadBytes_ = defaultMaxUploadBytes;
    AccessRules rules_;
    SqliteConnection records_;
};

}  // namespace backend
