// The phone-number part (data/libapp_phone.so): the program's questions
// answered by libphonenumber.
#include "utils/phone_number_library.h"

#include <phonenumbers/phonenumberutil.h>

#include <QtGlobal>
#include <set>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// "ZZ" is the library's unknown region: the number must carry its own code.
std::optional<PhoneNumber> readInternational(const QString& international) {
    PhoneNumber number;
    if (PhoneNumberUtil::GetInstance()->Parse(international.toStdString(), "ZZ", &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return number;
}

class LibPhoneNumber final : public PhoneNumberLibrary {
public:
    std::optional<PhoneNumberRules::Parsed> parse(const QString& international) const override {
        const std::optional<PhoneNumber> number = readInternational(international);
        if (!number) return std::nullopt;
        const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
        std::string region;
        util.GetRegionCodeForNumber(*number, &region);
        std::string national;
        util.GetNationalSignificantNumber(*number, &national);
        PhoneNumberRules::Parsed parsed;
        parsed.regionCode = region == "ZZ" ? QString() : QString::fromStdString(region);
        parsed.phoneCode = QString::number(number->country_code());
        parsed.nationalNumber = QString::fromStdString(national);
        return parsed;
    }

    bool isValid(const QString& international) const override {
        const std::optional<PhoneNumber> number = readInternational(international);
        return number && PhoneNumberUtil::GetInstance()->IsValidNumber(*number);
    }

    National formatNational(const std::string& international) const override {
        const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
        PhoneNumber number;
        National national;
        const auto error = util.Parse(international, "ZZ", &number);
        if (error == PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR) {
            national.failure = National::Failure::unknownCallingCode;
            return national;
        }
        if (error != PhoneNumberUtil::NO_PARSING_ERROR) {
            national.failure = National::Failure::notANumber;
            return national;
        }
        // Taken as written at home without its national prefix, the number is
        // formatted in its country's national pattern and the library leaves
        // out the prefix rule ("0$1", "(0$1)", "8 ($1)"). Parse keeps no raw
        // input, so the library has none to fall back to when the pattern
        // rewrites digits (Argentine mobiles gain "15"). A rule that adds no
        // prefix, like Brazil's "($1)", stays.
        number.set_country_code_source(PhoneNumber::FROM_DEFAULT_COUNTRY);
        std::string region;
        util.GetRegionCodeForNumber(number, &region);
        std::string formatted;
        util.FormatInOriginalFormat(number, region, &formatted);
        national.region = QString::fromStdString(region);
        national.text = QString::fromStdString(formatted);
        return national;
    }

    QList<Region> regions() const override {
        const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
        std::set<std::string> codes;
        util.GetSupportedRegions(&codes);
        QList<Region> regions;
        regions.reserve(qsizetype(codes.size()));
        for (const std::string& code : codes)
            regions.append({QString::fromStdString(code), util.GetCountryCodeForRegion(code)});
        return regions;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT const PhoneNumberLibrary* tavokPhoneNumberLibrary() {
    static const LibPhoneNumber library;
    return &library;
}
