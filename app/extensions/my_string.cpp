#include "extensions/my_string.h"

QString MyString::toArabicNumbers(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t code = c.unicode();
        if (code >= 0x06F0 && code <= 0x06F9)
            c = QChar(u'0' + (code - 0x06F0));
        else if (code >= 0x0660 && code <= 0x0669)
            c = QChar(u'0' + (code - 0x0660));
    }
    return result;
}
