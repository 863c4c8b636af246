#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace testing {

// Every file below the folder, hidden ones included, as paths relative to it.
inline QStringList filesUnder(const QString& folder) {
    QStringList found;
    const QDir root(folder);
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << root.relativeFilePath(it.next());
    return found;
}

}  // namespace testing
