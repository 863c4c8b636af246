#include "web_view/web_content_loader.h"

#include <QDir>
#include <QLibrary>

#include "engine/web_content.h"
#include "utils/program_part.h"

QString WebContentLoader::libraryPath() {
    // Beside the logic's own library, as the program's other parts.
    return QDir(ProgramPart::folder()).filePath(QStringLiteral("libwebview.so"));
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
