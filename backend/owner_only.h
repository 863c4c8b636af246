#pragma once

#include <QString>

namespace backend {

// The back end's files hold password hashes, keys, documents and pictures:
// nobody but the owner of the process may read them, whatever the umask.

// Makes the folder and any missing parent, each made 0700 (never open to
// others, even for a moment), and narrows the folder itself to 0700.
// False when a folder cannot be made or narrowed.
bool makeOwnerOnlyFolder(const QString& path);

// Creates the file when missing (empty, 0600) and narrows it to 0600. False
// when it cannot be made or narrowed.
bool makeOwnerOnlyFile(const QString& path);

// Narrows a file that exists to 0600; true when it is missing.
bool narrowToOwner(const QString& path);

// Makes the folder owner-only with everything inside it: folders 0700, files 0600.
bool makeOwnerOnlyTree(const QString& folder);

// True when the path exists and others (group or world) have any right on it.
bool isOpenToOthers(const QString& path);

}  // namespace backend
