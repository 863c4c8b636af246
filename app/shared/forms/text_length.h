#pragma once

#include <QString>

// How a length limit counts a text. UTF-16 code units are what the accounts'
// own checks count (an emoji outside the basic plane counts twice); code
// points count every character once, an Arabic vowel mark as a character of
// its own.
enum class LengthUnit { Utf16CodeUnits, CodePoints };

class TextLength {
public:
    static qsizetype of(const QString& text, LengthUnit unit);
};
