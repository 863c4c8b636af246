#pragma once

#include <QString>
#include <optional>

// The phone-number library's reading of a number in international form
// ("+" and the dialling code first).
class PhoneNumberRules {
public:
    struct Parsed {
        // The number's own region ("US" for "+1 212…", "CA" for "+1 416…");
        // empty when the number fits no region of its dialling code.
        QString regionCode;
        // Dialling code, digits without "+".
        QString phoneCode;
        // The digits after the dialling code, without a national "0" prefix.
        QString nationalNumber;
    };

    // Nothing when the text cannot be read as an international number.
    static std::optional<Parsed> parse(const QString& international);
    // Readable and valid by its country's lengths and patterns.
    static bool isValid(const QString& international);
};
