/*
 * Answers questions about a locale from its language code. Each answer passes through
 * canonicalLanguageCode() first, so an old code and its replacement are treated alike and the
 * lists below need only the current codes.
 */
#include "utils/my_locale.h"

#include <QHash>

#include "utils/translator.h"

QString MyLocale::canonicalLanguageCode(const QString& code) {
    // The deprecated language subtags still found in the wild.
    static const QHash<QString, QString> replaced = {
        {"in", "id"},   {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},  {"tl", "fil"},
        {"aju", "jrb"}, {"no", "nb"}, {"sh", "sr"}, {"tw", "ak"}, {"swc", "sw"}, {"drw", "fa"},
    };
    // A code not in the table comes back unchanged, so a current code can be passed through again
    // without harm.
    return replaced.value(code, code);
}

QString MyLocale::canonicalLanguageCode(const QLocale& locale) {
    return canonicalLanguageCode(QLocale::languageToCode(locale.language()));
}

QString MyLocale::textForm(const QLocale& locale) {
    return canonicalLanguageCode(locale) + '_' + QLocale::territoryToCode(locale.territory());
}

bool MyLocale::isRtl(const QLocale& locale) {
    // Hebrew is listed as "he" alone, because "iw" has been replaced by then.
    static const QStringList rightToLeft = {"ar", "ckb", "dv", "fa", "he", "ks",
                                            "ps", "sd",  "ug", "ur", "yi"};
    return rightToLeft.contains(canonicalLanguageCode(locale));
}

Qt::LayoutDirection MyLocale::dir(const QLocale& locale) {
    return isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight;
}

QString MyLocale::tr(const QLocale& locale, const Translator& translator) {
    // The language code itself is the translation key.
    return translator.translate(canonicalLanguageCode(locale));
}

QString MyLocale::durationLocale(const QLocale& locale) {
    const QString code = canonicalLanguageCode(locale);
    return QStringList{"ar", "en", "fr"}.contains(code) ? code : QStringLiteral("en");
}
