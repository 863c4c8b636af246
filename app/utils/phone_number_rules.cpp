#include "utils/phone_number_rules.h"

#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// "ZZ" is the library's unknown region: the number must carry its own code.
std::optional<PhoneNumber> phoneRulesRead(const QString& international) {
    PhoneNumber number;
    if (PhoneNumberUtil::GetInstance()->Parse(international.toStdString(), "ZZ", &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return number;
}

}  // namespace

std::optional<PhoneNumberRules::Parsed> PhoneNumberRules::parse(const QString& international) {
    const std::optional<PhoneNumber> number = phoneRulesRead(international);
    if (!number) return std::nullopt;
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    std::string region;
    util.GetRegionCodeForNumber(*number, &region);
    std::string national;
    util.GetNationalSignificantNumber(*number, &national);
    Parsed parsed;
    parsed.regionCode = region == "ZZ" ? QString() : QString::fromStdString(region);
    parsed.phoneCode = QString::number(number->country_code());
    parsed.nationalNumber = QString::fromStdString(national);
    return parsed;
}

bool PhoneNumberRules::isValid(const QString& international) {
    const std::optional<PhoneNumber> number = phoneRulesRead(international);
    return number && PhoneNumberUtil::GetInstance()->IsValidNumber(*number);
}
