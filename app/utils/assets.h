#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The assets folder the host found beside it (data/assets).
class Assets {
public:
    static void setRoot(const QString& folder) { root_ = folder; }
    static QString root() { return root_; }
    // The file of an asset path such as "lang/en.json".
    static QString path(const QString& relative) { return root_ + '/' + relative; }
    // Its bytes; throws std::runtime_error when it cannot be read.
    static QByteArray read(const QString& relative);

private:
    static inline QString root_;
};
