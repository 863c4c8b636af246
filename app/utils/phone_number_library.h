#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <string>

#include "utils/phone_number_rules.h"

// What the program asks of the phone-number library (libphonenumber, which
// brings protobuf and abseil with it). That code is a program part of its
// own, data/libapp_phone.so, loaded on the first question: starting the
// program does not load those libraries.
class PhoneNumberLibrary {
public:
    // A number in its own region's national pattern.
    struct National {
        enum class Failure { none, unknownCallingCode, notANumber };
        Failure failure = Failure::none;
        // "DZ"; "ZZ" when the calling code belongs to no region.
        QString region;
        QString text;
    };
    // A region the library knows and its calling code ("DZ", 213).
    struct Region {
        QString code;
        int callingCode = 0;
    };

    // PhoneNumberRules::parse and isValid.
    virtual std::optional<PhoneNumberRules::Parsed> parse(const QString& international) const = 0;
    virtual bool isValid(const QString& international) const = 0;
    // A number written with its "+" and calling code, laid out as at home
    // without the national prefix the pattern would add.
    virtual National formatNational(const std::string& international) const = 0;
    // Every supported region, by region code.
    virtual QList<Region> regions() const = 0;

    // Loads the part on first use; throws std::runtime_error when it cannot.
    static const PhoneNumberLibrary& instance();

    static constexpr const char* fileName = "libapp_phone.so";
    static constexpr const char* entryName = "tavokPhoneNumberLibrary";

protected:
    ~PhoneNumberLibrary() = default;
};
