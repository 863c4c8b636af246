/*
 * Keeps uploaded files on disk and a record of each, with its content type, size and token, in an
 * SQLite table beside them. Writing and removing by link ask the access rules about the user;
 * reading asks for no user, only for the token in the link. Paths pass segmentsOf() before they
 * are turned into disk paths. Changes to a file run inside a transaction that is committed after
 * the disk work, so a disk error leaves the record as it was.
 */
#include "backend/file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "backend/owner_only.h"
#include "engine/database/database_error.h"

namespace backend {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using Role = AccessRules::Role;

namespace {

// Progress is reported once per chunk written.
constexpr qint64 chunkBytes = 64 * 1024;

[[noreturn]] void fail(ErrorCode code, const QString& message) {
    throw DatabaseError(code, message);
}

// Refuses paths that could leave the files folder or name one file in two ways.
QStringList segmentsOf(const QString& path) {
    if (path.contains(QLatin1Char('\\')) || path.contains(QChar(u'\0')))
        fail(ErrorCode::InvalidArgument, QStringLiteral("Invalid file path: %1").arg(path));
    // An empty path, a leading or trailing slash and "a//b" all yield an empty segment and are
    // refused with the dot segments.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& segment : segments)
        if (segment.isEmpty() || segment == QLatin1String("..") || segment == QLatin1String("."))
            fail(ErrorCode::InvalidArgument, QStringLiteral("Invalid file path: %1").arg(path));
    return segments;
}

// The folder, made for its owner only before any file goes in.
QString ownerOnly(const QString& folder) {
    if (!makeOwnerOnlyFolder(folder))
        fail(ErrorCode::Unavailable,
             QStringLiteral("Cannot make the folder %1 for its owner only").arg(folder));
    return folder;
}

// Four 32-bit words from the system's generator, 128 bits in all, written as 32 hex digits that
// need no encoding in a link.
QString newToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

}  // namespace

FileStore::FileStore(const QString& folder, DocumentStore& documents)
    : folder_(ownerOnly(folder)),
      rules_(documents),
      records_(QDir(folder).filePath(QStringLiteral("files.sqlite"))) {
    // Pictures an older version stored open to others are narrowed once, when
    // their folder is found open.
    const QString files = QDir(folder_).filePath(QStringLiteral("files"));
    if (isOpenToOthers(files) ? !makeOwnerOnlyTree(files) : !makeOwnerOnlyFolder(files))
        fail(ErrorCode::Unavailable,
             QStringLiteral("Cannot make the folder %1 for its owner only").arg(files));
    records_.exec("PRAGMA journal_mode=WAL");
    // In WAL mode this makes SQLite sync the log at each commit, so a committed record outlasts a
    // power cut.
    records_.exec("PRAGMA synchronous=FULL");
    records_.exec(
        "CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, content_type TEXT NOT NULL,"
        " size INTEGER NOT NULL, token TEXT NOT NULL)");
}

// Stores or replaces the file at the path and returns its download link. Rights and size are
// checked before anything is written.
QString FileStore::put(const QString& uid, const QString& path, const QByteArray& bytes,
                       const QString& contentType, const Progress& progress) {
    checkWrite(uid, path);
    if (bytes.size() > maxUploadBytes_)
        fail(ErrorCode::InvalidArgument,
             QStringLiteral("The file is larger than %1 bytes: %2").arg(maxUploadBytes_).arg(path));

    Transaction transaction(records_);
    Statement& existing = records_.prepare("SELECT token FROM files WHERE path = ?1").reset().bind(1, path);
    // A replaced file keeps its token, so links already stored in documents lead to the new
    // content.
    const QString token = existing.step() ? existing.text(0) : newToken();
    existing.reset();
    records_.prepare("INSERT OR REPLACE INTO files(path, content_type, size, token) VALUES (?1, ?2, ?3, ?4)")
        .reset()
        .bind(1, path)
        .bind(2, contentType)
        .bind(3, qint64(bytes.size()))
        .bind(4, token)
        .run();

    const QString target = diskPath(path);
    // QSaveFile writes to a temporary file in the target's folder and drops it unless commit() is
    // reached, so a failed upload leaves the earlier file whole.
    QSaveFile file(target);
    // The order matters: the folder must exist before the temporary file can be opened in it, and
    // the permissions are narrowed before the first byte is written.
    if (!makeOwnerOnlyFolder(QFileInfo(target).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(ErrorCode::Unavailable, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const qint64 total = bytes.size();
    // 150 KiB goes out as 64, 64 and 22 KiB, reported as about 0.43, 0.85 and finally 1. An empty
    // upload skips the loop and reports only 1.
    for (qint64 written = 0; written < total;) {
        const qint64 chunk = std::min(chunkBytes, total - written);
        if (file.write(bytes.constData() + written, chunk) != chunk)
            fail(ErrorCode::Unavailable, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        written += chunk;
        // The last step is reported after the commit, so 1 means stored.
        if (progress && written < total) progress(double(written) / double(total));
    }
    // Puts the new content in place of the old. This comes before the record's commit, so no
    // record is committed for bytes that never reached their place.
    if (!file.commit())
        fail(ErrorCode::Unavailable, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    transaction.commit();
    if (progress) progress(1.0);
    return linkOf(path, token);
}

// Returns the content for a link whose token matches the record. A record whose file cannot be
// opened counts as not found.
StoredFile FileStore::read(const QString& link) {
    const Record record = recordOf(link);
    QFile file(diskPath(record.path));
    if (!file.open(QIODevice::ReadOnly))
        fail(ErrorCode::NotFound, QStringLiteral("Cannot read %1: %2").arg(record.path, file.errorString()));
    return {file.readAll(), record.contentType};
}

QString FileStore::downloadUrl(const QString& path) {
    // Called only to refuse a malformed path; the segments are not needed.
    segmentsOf(path);
    Statement& found = records_.prepare("SELECT token FROM files WHERE path = ?1").reset().bind(1, path);
    if (!found.step()) fail(ErrorCode::NotFound, QStringLiteral("No file at %1").arg(path));
    const QString token = found.text(0);
    // The token is taken before the reset, since an SQLite row can be read only while the
    // statement stands on it. The reset then ends the read.
    found.reset();
    return linkOf(path, token);
}

void FileStore::remove(const QString& uid, const QString& link) {
    // The rights first: whoever may not write there learns nothing of what is there.
    checkWrite(uid, pathOf(link));
    // The right to write is not enough: the link must also carry the stored token.
    const Record record = recordOf(link);
    Transaction transaction(records_);
    records_.prepare("DELETE FROM files WHERE path = ?1").reset().bind(1, record.path).run();
    const QString target = diskPath(record.path);
    // A file already gone from the disk is no error, so its record can still be removed. When
    // deletion fails, the exception comes before the commit and the record stays.
    if (QFile::exists(target) && !QFile::remove(target))
        fail(ErrorCode::Unavailable, QStringLiteral("Cannot delete %1").arg(record.path));
    transaction.commit();
}

// Removes every record and file below a folder path. It takes no user and asks for no rights.
void FileStore::removeUnder(const QString& prefix) {
    // A whole folder only: "stores/s1" must not reach "stores/s10".
    if (!prefix.endsWith(QLatin1Char('/')))
        fail(ErrorCode::InvalidArgument, QStringLiteral("Not a folder path: %1").arg(prefix));
    // The closing slash is cut off because segmentsOf() would refuse the empty segment after it.
    // "/" alone becomes an empty path and is refused, so the whole files folder cannot be named.
    segmentsOf(prefix.chopped(1));
    Transaction transaction(records_);
    // Compares the first characters literally, where LIKE would treat "_" and "%" as wildcards.
    // For "stores/s1/" these are ten characters, and "stores/s10" differs in the last.
    records_.prepare("DELETE FROM files WHERE substr(path, 1, length(?1)) = ?1")
        .reset()
        .bind(1, prefix)
        .run();
    QDir folder(diskPath(prefix));
    if (folder.exists() && !folder.removeRecursively())
        fail(ErrorCode::Unavailable, QStringLiteral("Cannot delete the files under %1").arg(prefix));
    transaction.commit();
}

QString FileStore::pathOf(const QString& link) {
    // The stored path is one encoded segment after "files", so links keep
    // working whatever address the server has.
    const QUrl url(link, QUrl::StrictMode);
    // Split while still encoded, so the slashes of the stored path do not count:
    // "/files/users%2Fu1%2Fa.png" ends in one segment, decoded below to "users/u1/a.png".
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (!url.isValid() || segments.size() < 2 || segments.at(segments.size() - 2) != QLatin1String("files"))
        fail(ErrorCode::InvalidArgument, QStringLiteral("Not a download link: %1").arg(link));
    const QString path = QUrl::fromPercentEncoding(segments.last().toUtf8());
    // Checked after decoding, because encoded slashes and dots show only now.
    segmentsOf(path);
    return path;
}

// Finds the record a link names and compares its token. An unknown path gives NotFound, a known
// one with another token PermissionDenied.
FileStore::Record FileStore::recordOf(const QString& link) {
    const QString path = pathOf(link);
    const QString token =
        QUrlQuery(QUrl(link, QUrl::StrictMode)).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);

    Statement& found =
        records_.prepare("SELECT content_type, token FROM files WHERE path = ?1").reset().bind(1, path);
    if (!found.step()) fail(ErrorCode::NotFound, QStringLiteral("No file at %1").arg(path));
    Record record{path, found.text(0), found.text(1)};
    found.reset();
    if (token != record.token)
        fail(ErrorCode::PermissionDenied, QStringLiteral("Wrong token for %1").arg(path));
    return record;
}

// users/{uid}/… belongs to that user; a store's client and product pictures
// to its employees and above, its logo and cover ("logo.png", or a new one
// under "logo/"; the same for the cover) to its admins and above;
// feedback/{store}/{uid}/<file> to that user while a member of the store.
void FileStore::checkWrite(const QString& uid, const QString& path) {
    const QStringList segments = segmentsOf(path);
    // The least role a store path asks for. No value means that the path is not one of the known
    // places, which refuses the write rather than opening it to everyone.
    const auto least = [&]() -> std::optional<Role> {
        if (segments.size() < 3 || segments[0] != QLatin1String("stores")) return std::nullopt;
        const QString& part = segments[2];
        // Five segments or more, as in "stores/s1/products/p1/a.png": a file directly under
        // "products" is refused.
        if (segments.size() >= 5 && (part == QLatin1String("clients") || part == QLatin1String("products")))
            return Role::Employee;
        if (segments.size() == 3 && (part == QLatin1String("logo.png") || part == QLatin1String("cover.png")))
            return Role::Admin;
        // A new picture goes beside the stored one until the store is saved.
        if (segments.size() == 4 && (part == QLatin1String("logo") || part == QLatin1String("cover")))
            return Role::Admin;
        return std::nullopt;
    };
    bool allowed = false;
    if (segments.size() >= 3 && segments[0] == QLatin1String("users")) {
        allowed = segments[1] == uid;
    } else if (segments.size() == 4 && segments[0] == QLatin1String("feedback")) {
        // Any role in the store is enough here, but the uid in the path must be the writer's own.
        allowed = segments[2] == uid && rules_.roleIn(uid, segments[1]).has_value();
    } else if (const auto needed = least()) {
        const auto role = rules_.roleIn(uid, segments[1]);
        // Roles compare by rank, so a higher one passes too; a user without a role in the store is
        // refused.
        allowed = role && *role >= *needed;
    }
    if (!allowed) fail(ErrorCode::PermissionDenied, QStringLiteral("Not allowed to write %1").arg(path));
}

QString FileStore::linkOf(const QString& path, const QString& token) const {
    // Encoding turns the path's slashes into %2F and so makes it the single segment that pathOf()
    // expects.
    return base_ + QStringLiteral("/files/") + QString::fromLatin1(QUrl::toPercentEncoding(path)) +
           QStringLiteral("?token=") + token;
}

// Joins without checking, so the path must have passed segmentsOf() first, as it has in each
// caller here.
QString FileStore::diskPath(const QString& path) const {
    return QDir(folder_).filePath(QStringLiteral("files/") + path);
}

}  // namespace backend
