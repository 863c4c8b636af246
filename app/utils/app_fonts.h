#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The typefaces the app ships in its assets folder, copied at build time from
// free Debian font packages: League Spartan is the display face, Inter the
// body face, Noto Sans Arabic supplies the Arabic letters both lack,
// Material Icons draws the app's icons and Noto Color Emoji its emoji. The one place that names their files
// and families.
class AppFonts {
public:
    static inline const QString displayFamily = QStringLiteral("League Spartan");
    static inline const QString bodyFamily = QStringLiteral("Inter");
    static inline const QString arabicFamily = QStringLiteral("Noto Sans Arabic");
    static inline const QString iconFamily = QStringLiteral("Material Icons");
    // The icon face's file, for a look at its glyphs without the font database.
    static inline const QString iconFile = QStringLiteral("fonts/MaterialIcons-Regular.ttf");
    static inline const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    // The emoji face is large: it is added on first use (emojiFont), not by load().
    static inline const QString emojiFile = QStringLiteral("fonts/NotoColorEmoji.ttf");
    // The three faces printed documents embed (PrintingService::ar, wise,
    // inter), read as bytes rather than added to the screens' fonts:
    // Noto Sans Arabic for every text with an Arabic letter, League Spartan
    // Black for the heavy product-name line, Inter for the rest.
    static inline const QString documentArabicFile = QStringLiteral("fonts/NotoSansArabic-Regular.ttf");
    static inline const QString documentHeavyFile = QStringLiteral("fonts/LeagueSpartan-Black.otf");
    static inline const QString documentBodyFile = QStringLiteral("fonts/Inter-Regular.otf");

    // The font files as asset paths ("fonts/Inter-Regular.otf").
    static const QStringList& files();

    // Adds the shipped faces to the application's font database; a file added
    // once is not added again, so any caller may ask. Returns the files that
    // could not be added, each reported to the log; empty when all are there.
    static QStringList load();
    // Adds the emoji face the first time it is asked for; false when it
    // cannot be added (reported to the log).
    static bool addEmojiFont();
    // The emoji face at a pixel size, added first.
    static QFont emojiFont(int pixelSize);

    // A family followed by the Arabic face, for QFont::setFamilies, so Arabic
    // letters come from the shipped face and never from a system font.
    static QStringList familiesOf(const QString& family) { return {family, arabicFamily}; }
    // The same list as a style sheet writes it.
    static QString cssFamiliesOf(const QString& family);
};
