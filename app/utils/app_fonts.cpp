/*
 * Registers the shipped font files with Qt's font database and builds the font and style sheet
 * values that name them. The text and icon faces go in together through load(), the emoji face
 * separately through addEmojiFont(); each remembers what it has added for the life of the process.
 */
#include "utils/app_fonts.h"

#include <QFontDatabase>
#include <QSet>

#include "utils/assets.h"
#include "utils/file_logger.h"

const QStringList& AppFonts::files() {
    static const QStringList all = {
        QStringLiteral("fonts/LeagueSpartan-Regular.otf"),
        QStringLiteral("fonts/LeagueSpartan-SemiBold.otf"),
        QStringLiteral("fonts/LeagueSpartan-Bold.otf"),
        QStringLiteral("fonts/Inter-Regular.otf"),
        QStringLiteral("fonts/Inter-Medium.otf"),
        QStringLiteral("fonts/Inter-SemiBold.otf"),
        QStringLiteral("fonts/Inter-Bold.otf"),
        QStringLiteral("fonts/NotoSansArabic-Regular.ttf"),
        QStringLiteral("fonts/NotoSansArabic-Bold.ttf"),
        iconFile,
    };
    return all;
}

QStringList AppFonts::load() {
    // Holds only the files that went in, so a failed one is tried again, and reported again, on
    // the next call.
    static QSet<QString> added;
    QStringList failed;
    for (const QString& file : files()) {
        if (added.contains(file)) continue;
        if (QFontDatabase::addApplicationFont(Assets::path(file)) < 0) {
            FileLogger::log(QStringLiteral("Unable to load the font %1").arg(Assets::path(file)));
            failed << file;
        } else {
            added.insert(file);
        }
    }
    return failed;
}

bool AppFonts::addEmojiFont() {
    // The static runs its initialiser once, so unlike in load() a failure is kept and not retried.
    static const bool added = [] {
        if (QFontDatabase::addApplicationFont(Assets::path(emojiFile)) >= 0) return true;
        FileLogger::log(QStringLiteral("Unable to load the font %1").arg(Assets::path(emojiFile)));
        return false;
    }();
    return added;
}

QFont AppFonts::emojiFont(int pixelSize) {
    addEmojiFont();
    QFont font;
    font.setFamilies({emojiFamily});
    font.setPixelSize(pixelSize);
    return font;
}

QString AppFonts::cssFamiliesOf(const QString& family) {
    // "Inter" gives "Inter", "Noto Sans Arabic", each name in its own quotes because families may
    // contain spaces.
    return QStringLiteral("\"%1\", \"%2\"").arg(family, arabicFamily);
}
