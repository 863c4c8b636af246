/*
 * Formats a stored phone number and isolates it left to right.
 */
#include "pages/roles/shown_phone.h"

#include "extensions/my_string.h"

QString shownPhone(const QString& stored) {
    if (stored.isEmpty()) return stored;
    return MyString::isolateLeftToRight(MyString::shownPhone(stored));
}
