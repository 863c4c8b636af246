#pragma once

#include <QString>

class QWidget;
namespace engine {
class WebContent;
}

// Loads the web view library (libwebview.so beside the logic's library) on
// first use and makes its views.
class WebContentLoader {
public:
    // Null, with the reason in error, when the library cannot be loaded.
    static engine::WebContent* create(QWidget* parent, QString* error = nullptr);
    static QString libraryPath();
};
