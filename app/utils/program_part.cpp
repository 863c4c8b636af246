/*
 * Finds the folder of the library this code was linked into, loads a named library from it and
 * resolves one exported function. load() in the header calls that function to get the interface.
 */
#include "utils/program_part.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QString ProgramPart::folder() {
    // The address of this very function leads dladdr to the file containing it. If that fails, the
    // "data" folder beside the program is taken.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ProgramPart::folder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

QFunctionPointer ProgramPart::entry(const char* fileName, const char* entryName) {
    const QString path = QDir(folder()).filePath(QString::fromUtf8(fileName));
    // Never unloaded: what the part made may outlive any one caller.
    QLibrary library(path);
    if (!library.load())
        throw std::runtime_error(QStringLiteral("The program part %1 cannot be loaded: %2")
                                     .arg(path, library.errorString())
                                     .toStdString());
    // QLibrary's destructor does not unload, so the pointer stays usable after the local object is
    // gone.
    const QFunctionPointer found = library.resolve(entryName);
    if (!found)
        throw std::runtime_error(QStringLiteral("The program part %1 has no entry \"%2\"")
                                     .arg(path, QString::fromLatin1(entryName))
                                     .toStdString());
    return found;
}
