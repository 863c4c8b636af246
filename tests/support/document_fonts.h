#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace testing {

// The free faces printed documents use, read straight from the files of
// their Debian packages (tools/packages.sh installs them).
struct DocumentFonts {
    static inline const QString arabicFile =
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf");
    static inline const QString interFile =
        QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    static inline const QString displayFile =
        QStringLiteral("/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf");

    static QByteArray arabic() { return read(arabicFile); }
    static QByteArray inter() { return read(interFile); }
    static QByteArray display() { return read(displayFile); }

    static QByteArray read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing font file " + path.toStdString() + ": run tools/packages.sh");
        return file.readAll();
    }
};

}  // namespace testing
