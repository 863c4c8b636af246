/*
 * Picks unit words and digits for a count from fixed tables, one per language. The unit's enum
 * value is the index into each table, so the language code chooses the table and the count chooses
 * the form.
 */
#include "extensions/duration_words.h"

#include <array>

namespace {

// Every table must keep the order of HumanizeUnit, since unitWord() indexes with the enum value
// and checks no bounds.
constexpr int kUnits = 8;

// Singular forms; the plural adds "s".
const std::array<QString, kUnits> english = {"year", "month",  "week",   "day",
                                             "hour", "minute", "second", "millisecond"};
const std::array<QString, kUnits> french = {"an",    "mois",   "semaine", "jour",
                                            "heure", "minute", "seconde", "milliseconde"};

// For a count of 0, 1 or 11 and more / of 2 / of 3 to 10.
struct ArabicForms {
    QString one, two, few;
};
const std::array<ArabicForms, kUnits> arabic = {{
    {"سنة", "سنتان", "سنوات"},
    {"شهر", "شهران", "أشهر"},
    {"أسبوع", "أسبوعين", "أسابيع"},
    {"يوم", "يومين", "أيام"},
    {"ساعة", "ساعتين", "ساعات"},
    {"دقيقة", "دقيقتان", "دقائق"},
    {"ثانية", "ثانيتان", "ثواني"},
    {"جزء من الثانية", "جزآن من الثانية", "أجزاء من الثانية"},
}};

// Only a count of exactly 1 keeps the singular, so 0 gives "days".
QString westernPlural(const QString& singular, qint64 count) {
    if (count == 1 || singular.endsWith('s')) return singular;  // "mois" never changes
    return singular + 's';
}

}  // namespace

QString DurationWords::unitWord(const QString& language, HumanizeUnit unit, qint64 count) {
    const auto index = static_cast<size_t>(unit);
    if (language == "ar") {
        const ArabicForms& forms = arabic[index];
        // In Arabic, 2 has its own form and 3 to 10 take the plural, while 11 goes back to the
        // singular word.
        if (count == 2) return forms.two;
        if (count >= 3 && count <= 10) return forms.few;
        return forms.one;
    }
    if (language == "fr") return westernPlural(french[index], count);
    return westernPlural(english[index], count);
}

QString DurationWords::number(const QString& language, qint64 count) {
    QString digits = QString::number(count);
    // Each digit moves by its distance from '0', so '5' becomes U+0665; a minus sign is left
    // alone.
    if (language == "ar")
        for (QChar& c : digits)
            if (c.isDigit()) c = QChar(u'\u0660' + (c.unicode() - u'0'));
    return digits;
}
