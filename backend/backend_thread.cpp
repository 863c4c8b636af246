#include "backend/backend_thread.h"

#include <QDir>
#include <QFileInfo>
#include <map>
#include <mutex>

namespace backend {

namespace {

// The documents file as one name, however the path to it was written.
QString fileKey(const QString& path) {
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + u'/' + file.fileName();
}

}  // namespace

std::shared_ptr<BackendThread> startBackend(BackendSetup setup) {
    // One back end per documents file in a program: two would each run their
    // own live listeners, and neither would hear of the other's commits.
    static std::mutex mutex;
    static std::map<QString, std::weak_ptr<BackendThread>> running;
    const QString key = fileKey(setup.documentsFile);
    const std::lock_guard lock(mutex);
    std::erase_if(running, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<BackendThread>& entry = running[key];
    if (auto backend = entry.lock()) return backend;
    auto backend = std::make_shared<BackendThread>(QStringLiteral("back end"), [setup = std::move(setup)] {
        return std::make_unique<BackendStores>(setup);
    });
    entry = backend;
    return backend;
}

}  // namespace backend
