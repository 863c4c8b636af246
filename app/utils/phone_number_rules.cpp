/*
 * Hands both questions to the one PhoneNumberLibrary instance and passes its answers on unchanged;
 * no state is kept here.
 */
#include "utils/phone_number_rules.h"

#include "utils/phone_number_library.h"

std::optional<PhoneNumberRules::Parsed> PhoneNumberRules::parse(const QString& international) {
    return PhoneNumberLibrary::instance().parse(international);
}

bool PhoneNumberRules::isValid(const QString& international) {
    return PhoneNumberLibrary::instance().isValid(international);
}
