#include "models/country.h"

#include "extensions/my_string.h"
#include "utils/country_flag.h"

QString Country::displayName() const {
    return isoCode == QLatin1String("DZ") ? MyString::tr(isoCode) : name;
}

QPixmap Country::flag() const {
    return CountryFlag::of(isoCode);
}
