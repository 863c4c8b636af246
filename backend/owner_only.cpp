/*
 * Creates folders and files with rights for the owner alone and narrows those that already exist.
 * Modes are set again after creation, because the umask or an earlier creator may have left other
 * bits. Work stops at the first failure, and what was narrowed before it stays narrowed.
 */
#include "backend/owner_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace backend {

bool makeOwnerOnlyFolder(const QString& path) {
    // The missing folders, innermost first.
    QStringList missing;
    // Climbs until a folder exists. With only /a present, /a/b/c gives /a/b then /a/b/c, so each
    // parent is made before its child.
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        // The root is its own parent; without this the loop could not end there.
        if (QFileInfo(folder).path() == folder) break;
    }
    for (const QString& folder : missing) {
        const QByteArray native = QFile::encodeName(folder);
        // EEXIST means the folder appeared since the check; it is still narrowed below.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
        // The umask may have taken bits away from 0700 as well.
        if (::chmod(native.constData(), 0700) != 0) return false;
    }
    // Narrows a folder that was there from the start and rejects a path that is a file. Parents
    // that already existed keep their rights.
    return QFileInfo(path).isDir() && ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

bool makeOwnerOnlyFile(const QString& path) {
    // Without O_TRUNC an existing file keeps its contents.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode given to open counts only for a new file, so an existing one is narrowed here.
    const bool narrowed = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return narrowed;
}

bool narrowToOwner(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    return ::chmod(native.constData(), 0600) == 0 || errno == ENOENT;
}

bool makeOwnerOnlyTree(const QString& folder) {
    if (!makeOwnerOnlyFolder(folder)) return false;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo entry(path);
        // chmod follows links and would change the target, which may lie outside the folder.
        if (entry.isSymLink()) continue;
        const mode_t mode = entry.isDir() ? 0700 : 0600;
        if (::chmod(QFile::encodeName(path).constData(), mode) != 0) return false;
    }
    return true;
}

bool isOpenToOthers(const QString& path) {
    struct stat status {};
    // 0640 leaves 040 under the mask and counts as open; 0600 leaves nothing.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & 077) != 0;
}

}  // namespace backend
