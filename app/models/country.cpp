#include "models/country.h"

#include <unicode/ucurr.h>

#include "extensions/my_string.h"
#include "utils/country_flag.h"
#include "utils/local_s.h"

QString Country::displayName() const {
    return isoCode == QLatin1String("DZ") ? MyString::tr(isoCode) : name;
}

QString Country::currencyDisplayName() const {
    if (currencyCode.size() != 3) return currencyName;
    const QByteArray language = LocalS::languageCode().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const char16_t* name =
        ucurr_getName(reinterpret_cast<const char16_t*>(currencyCode.utf16()), language.constData(),
                      UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
    // Without a name of its own, ICU answers with the code.
    if (U_FAILURE(status) || !name || length == 0) return currencyName;
    QString shown(reinterpret_cast<const QChar*>(name), length);
    if (shown == currencyCode) return currencyName;
    // French names are written in lower case; a field's text starts with a capital.
    shown[0] = shown[0].toUpper();
    return shown;
}

QPixmap Country::flag() const {
    return CountryFlag::of(isoCode);
}
