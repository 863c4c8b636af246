/*
 * Keeps one loaded library for all callers; a load that throws is tried again on the next call.
 */
#include "utils/phone_number_library.h"

#include "utils/program_part.h"

const PhoneNumberLibrary& PhoneNumberLibrary::instance() {
    static const PhoneNumberLibrary& library = ProgramPart::load<PhoneNumberLibrary>(fileName, entryName);
    return library;
}
