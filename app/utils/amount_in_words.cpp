/*
 * Writes a sum in words by joining two ICU results: the number spelled by the language's rules and
 * the currency's plural name. spell() rounds first and passes the rounded value to both parts, so
 * they agree with each other. Currency codes are trimmed and upper-cased before ICU sees them.
 */
#include "utils/amount_in_words.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/rbnf.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "utils/decimal_rounding.h"

namespace {

// Both sides hold UTF-16 in 16-bit units, so the cast is enough. The length is passed because
// ICU's buffer need not end in a zero.
QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The ISO code as ICU takes it: three letters and a terminating zero.
std::array<UChar, 4> icuCurrencyCode(const QString& currency) {
    std::array<UChar, 4> code{};
    const QString upper = currency.trimmed().toUpper();
    for (int i = 0; i < 3 && i < upper.size(); ++i) code[size_t(i)] = upper.at(i).unicode();
    return code;
}

}  // namespace

double AmountInWords::roundedToMinorUnit(double amount, const QString& currency) {
    UErrorCode status = U_ZERO_ERROR;
    const std::array<UChar, 4> code = icuCurrencyCode(currency);
    int32_t digits = ucurr_getDefaultFractionDigits(code.data(), &status);
    // A currency without a usable digit count is rounded to hundredths. For the yen the count is
    // 0, so 1234.5 becomes 1235.
    if (U_FAILURE(status) || digits < 0) digits = 2;
    return DecimalRounding::halfAwayFromZero(amount, digits);
}

QString AmountInWords::currencyName(const QString& currency, double amount, const QString& languageCode) {
    const icu::Locale locale(languageCode.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    std::string keyword;
    if (U_SUCCESS(status)) rules->select(amount).toUTF8String(keyword);
    // "other" is the plural category that every language has, so it serves when no rules could be
    // loaded.
    if (keyword.empty()) keyword = "other";

    const std::array<UChar, 4> code = icuCurrencyCode(currency);
    UBool isChoiceFormat = false;
    int32_t length = 0;
    // ICU calls return at once when handed a failed status, so an error from the plural rules must
    // be cleared first.
    status = U_ZERO_ERROR;
    const UChar* name = ucurr_getPluralName(code.data(), locale.getName(), &isChoiceFormat, keyword.c_str(),
                                            &length, &status);
    if (U_FAILURE(status) || !name || length == 0) return currency.trimmed().toUpper();
    return QString(reinterpret_cast<const QChar*>(name), length);
}

QString AmountInWords::spell(double amount, const QString& currency, const QString& languageCode) {
    const icu::Locale locale(languageCode.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat words(icu::URBNF_SPELLOUT, locale, status);
    // ICU falls back to another language's rules rather than fail.
    const icu::Locale found = words.getLocale(ULOC_VALID_LOCALE, status);
    // Only the bare language is compared, so languageCode must be one too: "en" passes, while
    // "en_US" finds "en" and throws.
    if (U_FAILURE(status) || QString::fromUtf8(found.getLanguage()) != languageCode)
        throw std::runtime_error("Amounts cannot be written in words in the language " +
                                 languageCode.toStdString());

    // 0.999 US dollars rounds to 1, so both the words and the name are singular.
    const double rounded = roundedToMinorUnit(amount, currency);
    // 9.0e15 lies just below 2^53, so whole amounts under it are exact in a double and fit
    // int64_t.
    icu::UnicodeString spelled;
    // A whole amount is spelled as an integer, so no fraction words follow it.
    if (std::fmod(rounded, 1.0) == 0.0 && std::fabs(rounded) < 9.0e15)
        words.format(static_cast<int64_t>(rounded), spelled);
    else
        words.format(rounded, spelled);
    return fromIcu(spelled) + u' ' + currencyName(currency, rounded, languageCode);
}
