#include "web_view/web_content_loader.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "engine/web_content.h"

QString WebContentLoader::libraryPath() {
    // The logic's own library tells where it was loaded from; the web view sits beside it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&WebContentLoader::libraryPath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname))
        .absoluteDir()
        .filePath(QStringLiteral("libwebview.so"));
}

engine::WebContent* WebContentLoader::create(QWidget* parent, QString* error) {
    // Loaded once and kept: the browser engine cannot be unloaded safely.
    static QLibrary library(libraryPath());
    static engine::WebContentFactory factory = nullptr;
    if (!factory) {
        if (!library.load()) {
            if (error) *error = library.errorString();
            return nullptr;
        }
        factory =
            reinterpret_cast<engine::WebContentFactory>(library.resolve(engine::kWebContentFactorySymbol));
        if (!factory) {
            if (error) *error = library.errorString();
            return nullptr;
        }
    }
    return factory(parent);
}
