/*
 * Builds the country list once from the phone library's regions, with names and currencies taken
 * from ICU, and answers lookups by scanning it. The first call to CountryTable::all() builds and
 * sorts the list, and later calls return the same one. The lookups return a copy of the first
 * match, so the sort order decides between countries that share a code.
 */
#include "models/country_table.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <QCollator>
#include <algorithm>
#include <string>

#include "utils/phone_number_library.h"

namespace {

// length() counts UTF-16 units, as QString does, and is passed because the buffer need not end in
// a null.
QString countryTableText(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The currency a region uses today, as ICU's region data has it.
QString countryTableCurrency(const char* region) {
    UErrorCode status = U_ZERO_ERROR;
    UChar code[4] = {};
    // The locale names only the region: DZ gives "und_DZ", for which ICU answers DZD. The buffer
    // has room for three letters and the closing null.
    const std::string locale = std::string("und_") + region;
    const int32_t length = ucurr_forLocale(locale.c_str(), code, 4, &status);
    if (U_FAILURE(status) || length != 3) return {};
    return QString(reinterpret_cast<const QChar*>(code), length);
}

QString countryTableCurrencyName(const QString& currencyCode) {
    if (currencyCode.isEmpty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const char16_t* name = ucurr_getName(reinterpret_cast<const char16_t*>(currencyCode.utf16()), "en",
                                         UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name) return currencyCode;
    return QString(reinterpret_cast<const QChar*>(name), length);
}

QList<Country> countryTableMake() {
    QList<Country> countries;
    for (const PhoneNumberLibrary::Region& phoneRegion : PhoneNumberLibrary::instance().regions()) {
        const std::string region = phoneRegion.code.toStdString();
        const icu::Locale locale("", region.c_str());
        icu::UnicodeString name;
        locale.getDisplayCountry(icu::Locale::getEnglish(), name);
        Country country;
        country.name = countryTableText(name);
        country.isoCode = phoneRegion.code;
        country.iso3Code = QString::fromLatin1(locale.getISO3Country());
        country.phoneCode = QString::number(phoneRegion.callingCode);
        country.currencyCode = countryTableCurrency(region.c_str());
        country.currencyName = countryTableCurrencyName(country.currencyCode);
        countries << country;
    }
    QCollator english{QLocale(QLocale::English)};
    // Collation by English rules puts Åland Islands among the A names, where comparing code units
    // would put it after Z.
    std::stable_sort(countries.begin(), countries.end(),
                     [&](const Country& a, const Country& b) { return english.compare(a.name, b.name) < 0; });
    return countries;
}

template <class Field>
std::optional<Country> countryTableFirst(const QString& wanted, Field field) {
    // Without this, an empty text would match the first country that has no currency.
    if (wanted.isEmpty()) return std::nullopt;
    for (const Country& country : CountryTable::all())
        if (QString::compare(country.*field, wanted, Qt::CaseInsensitive) == 0) return country;
    return std::nullopt;
}

}  // namespace

const QList<Country>& CountryTable::all() {
    static const QList<Country> countries = countryTableMake();
    return countries;
}

std::optional<Country> CountryTable::byIsoCode(const QString& isoCode) {
    return countryTableFirst(isoCode, &Country::isoCode);
}

// The table holds bare digits, so "213" can match and "+213" cannot. For a shared code such as 1,
// Canada is met before the United States.
std::optional<Country> CountryTable::byPhoneCode(const QString& phoneCode) {
    return countryTableFirst(phoneCode, &Country::phoneCode);
}

std::optional<Country> CountryTable::byCurrencyCode(const QString& currencyCode) {
    return countryTableFirst(currencyCode, &Country::currencyCode);
}
