#include "pages/roles/shown_phone.h"

#include <stdexcept>

#include "extensions/my_string.h"

QString shownPhone(const QString& stored) {
    if (stored.isEmpty()) return stored;
    QString shown = stored;
    try {
        shown = MyString::formatPhone(stored);
    } catch (const std::runtime_error&) {
        // Typed by hand long ago, or not a number at all: as it is.
    }
    return MyString::isolateLeftToRight(shown);
}
