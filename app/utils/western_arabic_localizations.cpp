#include "utils/western_arabic_localizations.h"

#include "utils/my_locale.h"

bool WesternArabicMaterialLocalizationsDelegate::isSupported(const QLocale& locale) {
    return MyLocale::canonicalLanguageCode(locale) == QLatin1String("ar");
}

WesternArabicMaterialLocalizations WesternArabicMaterialLocalizationsDelegate::load(const QLocale& locale) {
    // Qt's Algerian Arabic writes the digits 0 to 9; plain Arabic would not.
    return WesternArabicMaterialLocalizations(
        QLocale(QLocale::Arabic,
                locale.territory() == QLocale::AnyTerritory ? QLocale::Algeria : locale.territory()));
}
