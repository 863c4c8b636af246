/*
 * Finds the print client's library beside this one, loads it and asks its entry function for the
 * CupsClient object, which instance() then keeps for the rest of the run.
 */
#include "plugins/printing/cups_client.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <stdexcept>

namespace plugins {

namespace {

// Beside this plugin's own library, which tells where it was loaded from.
QString cupsClientPath() {
    Dl_info info{};
    // The address of this function itself identifies the library; if the lookup fails, the bare
    // name leaves the search to the system's loader.
    if (dladdr(reinterpret_cast<const void*>(&cupsClientPath), &info) == 0 || !info.dli_fname)
        return QStringLiteral("libprinting_cups.so");
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname))
        .absoluteDir()
        .filePath(QStringLiteral("libprinting_cups.so"));
}

const CupsClient& loadCupsClient() {
    const QString path = cupsClientPath();
    // Never unloaded: the print client keeps state for the threads that used it.
    QLibrary library(path);
    if (!library.load())
        throw std::runtime_error(QStringLiteral("The print server client %1 cannot be loaded: %2")
                                     .arg(path, library.errorString())
                                     .toStdString());
    using Entry = const CupsClient* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(CupsClient::entryName));
    const CupsClient* client = entry ? entry() : nullptr;
    if (!client)
        throw std::runtime_error(QStringLiteral("The print server client %1 has no entry \"%2\"")
                                     .arg(path, QString::fromLatin1(CupsClient::entryName))
                                     .toStdString());
    return *client;
}

}  // namespace

const CupsClient& CupsClient::instance() {
    // The static is set up once even when several threads arrive together; if loading throws, it
    // stays unset and the next call tries again.
    static const CupsClient& client = loadCupsClient();
    return client;
}

}  // namespace plugins
