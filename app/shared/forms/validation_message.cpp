/*
 * Asks for the translation on each call; no translated text is stored.
 */
#include "shared/forms/validation_message.h"

#include "extensions/my_string.h"

QString ValidationMessage::text() const {
    return MyString::tr(key, params);
}
